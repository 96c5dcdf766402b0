// The 9-character text scrambling (contract in cipher.h).
#include "frame/cipher.h"

#include "base/text.h"
#include "os/clock.h"

namespace frame {

namespace {

constexpr std::size_t kPlainLength = 9;

unsigned char code(char c) { return static_cast<unsigned char>(c); }

}  // namespace

int RANDOM255() {
  const std::string t = os::timeText();  // "hh:mm:ss"
  const int n = (t[4] - '0') * 100 + (t[6] - '0') * 10 + (t[7] - '0');
  return n % 256;
}

std::string CENCRIPTA(std::string_view text, unsigned char salt) {
  std::string s = base::padR(text, kPlainLength);
  s.push_back(static_cast<char>(salt));
  for (std::size_t i = kPlainLength; i >= 1; --i) {
    const int next = code(s[i]) % 87;
    s[i - 1] = static_cast<char>((code(s[i - 1]) + next) % 256);
  }
  return s;
}

std::string CENCRIPTA(std::string_view text) { return CENCRIPTA(text, static_cast<unsigned char>(RANDOM255())); }

std::string CDESENCRIPTA(std::string_view text) {
  std::string s = base::padR(text, kPlainLength + 1);
  for (std::size_t i = 1; i <= kPlainLength; ++i) {
    const int next = code(s[i]) % 87;
    s[i - 1] = static_cast<char>((code(s[i - 1]) - next + 256) % 256);
  }
  return s.substr(0, kPlainLength);
}

}  // namespace frame
