// The answers upgrade2011 gives to the application hooks (contract in hooks.h).

#include "base/registry.h"
#include "base/value.h"
#include "frame/hooks.h"
#include "update2011/hooks.h"

namespace update2011 {

namespace {

using base::Args;
using base::Value;


}  // namespace

void registerUpgrade2011Hooks() {
  frame::answerHook("OWND", Value());
  frame::answerHook("INDEXEXT", Value(".CDX"));
  frame::answerHook("DBSETDRIVER", Value("DBFCDX"));
  frame::answerHook("__PRODUCT", Value("DREMTAL"));
  frame::answerHook("APPMAINEXENAME", Value("DREMTALW.EXE"));
  frame::answerHook("LLOOK07", Value(true));
  frame::answerHook("LTPV", Value(true));  // no caller in this program
  for (const char* name : {"AINDEXCHAIN", "QZ_ACONFIG", "WL_AWLIST", "LSWLOGO", "DICTREINDE", "QZ_USERCON", "_STPUPR"})
    frame::answerHook(name, Value());
  // TI_COMPARE works on its caller's arguments, so it is registered as a function and not as a
  // fixed answer. A missing first or second argument is replaced by an empty Value, so a short
  // call still reaches the comparison without reading past the argument list; arguments after the
  // second are ignored.
  base::registerFunction("TI_COMPARE", base::Effects::None, [](Args a) {
    const Value nil;
    return Value(frame::TI_COMPARE(a.size() > 0 ? a[0] : nil, a.size() > 1 ? a[1] : nil));
  });
  frame::answerHook("_INIDEBUG", Value(false));
}

}  // namespace update2011
