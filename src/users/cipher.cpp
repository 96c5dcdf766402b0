// The users table's text cipher (contract in cipher.h).
#include "users/cipher.h"

#include <cstdlib>
#include <optional>

namespace users {

namespace {

// The family's users key. Kept here as the setting's value only; usersKey() is the one reader.
constexpr const char* kFamilyUsersKey = "pemvotrulgibenhawyxcozqelmñtir";

std::optional<std::string> g_keyOverride;

std::string shifted(std::string_view text, std::string_view key, int sign) {
  std::string out(text);
  if (key.empty()) return out;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const int k = static_cast<unsigned char>(key[i % key.size()]);
    out[i] = static_cast<char>((static_cast<unsigned char>(out[i]) + sign * k) & 0xFF);
  }
  return out;
}

}  // namespace

std::string ENCRYPT(std::string_view cText, std::string_view cKey) { return shifted(cText, cKey, +1); }
std::string DECRYPT(std::string_view cText, std::string_view cKey) { return shifted(cText, cKey, -1); }

std::string CENCRIPTA200(std::string_view cText) { return ENCRYPT(cText, usersKey()); }
std::string CDESENCRIPTA200(std::string_view cText) { return DECRYPT(cText, usersKey()); }

std::string usersKey() {
  if (g_keyOverride) return *g_keyOverride;
  if (const char* env = std::getenv("ZARNSUITE_USERS_KEY"); env != nullptr && env[0] != '\0') return env;
  return kFamilyUsersKey;
}

void setUsersKey(std::string_view key) {
  if (key.empty()) g_keyOverride.reset();
  else g_keyOverride = std::string(key);
}

}  // namespace users
