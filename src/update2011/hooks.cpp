// The answers upgrade2011 gives to the application hooks (contract in hooks.h).
#include "base/registry.h"
#include "base/value.h"
#include "frame/hooks.h"
#include "update2011/hooks.h"

namespace update2011 {

namespace {

using base::Args;
using base::Value;

void answer(const char* name, Value v) {
  base::registerFunction(name, [v](Args) { return v; });
}

}  // namespace

void registerUpgrade2011Hooks() {
  answer("OWND", Value());
  answer("INDEXEXT", Value(".CDX"));
  answer("DBSETDRIVER", Value("DBFCDX"));
  answer("__PRODUCT", Value("DREMTAL"));
  answer("APPMAINEXENAME", Value("DREMTALW.EXE"));
  answer("LLOOK07", Value(true));
  answer("LTPV", Value(true));  // no caller in this program
  for (const char* name : {"AINDEXCHAIN", "QZ_ACONFIG", "WL_AWLIST", "LSWLOGO", "DICTREINDE", "QZ_USERCON", "_STPUPR"})
    answer(name, Value());
  base::registerFunction("TI_COMPARE", [](Args a) {
    const Value nil;
    return Value(frame::TI_COMPARE(a.size() > 0 ? a[0] : nil, a.size() > 1 ? a[1] : nil));
  });
  answer("_INIDEBUG", Value(false));
}

}  // namespace update2011
