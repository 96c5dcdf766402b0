// The default answers of a host and the active-host stack.
#include "expr/host.h"

namespace expr {

FieldRef Host::findField(std::string_view, std::string_view) { return {}; }
void Host::readField(FieldRef, base::Value& out) { out = base::Value(); }
bool Host::writeField(FieldRef, const base::Value&) { return false; }
char Host::fieldType(FieldRef) { return 'U'; }
base::Value* Host::findVariable(std::string_view) { return nullptr; }
bool Host::selectAlias(std::string_view, int&) { return false; }
void Host::restoreArea(int) {}
bool Host::deleted() { return false; }
double Host::recNo() { return 0; }
double Host::recCount() { return 0; }
bool Host::eof() { return true; }
bool Host::bof() { return true; }
bool Host::found() { return false; }

namespace {
Host* g_default = nullptr;
Host* g_active = nullptr;
}  // namespace

Host& nullHost() {
  static Host h;
  return h;
}

Host& defaultHost() { return g_default ? *g_default : nullHost(); }
void setDefaultHost(Host* host) { g_default = host; }

Host& activeHost() { return g_active ? *g_active : defaultHost(); }

ActiveHostGuard::ActiveHostGuard(Host& host) : previous_(g_active) { g_active = &host; }
ActiveHostGuard::~ActiveHostGuard() { g_active = previous_; }

}  // namespace expr
