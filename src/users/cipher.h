// The text cipher of the users table: passwords and the supervisor's answer are stored enciphered
// with the window kit's text cipher (ENCRYPT / DECRYPT) under the installation's users key.
//
// The key is a setting: every program of the family reads the same users table, so it must hold
// the same value they use. It is not written into messages or logs.
#pragma once

#include <string>
#include <string_view>

namespace users {

// ENCRYPT (cText, cKey): byte i of the answer is byte i of cText plus byte (i modulo the key's
// length) of cKey, modulo 256; the answer is as long as cText. An empty key leaves the text as it is.
//   "A" (0x41) under "p" (0x70)  -> 0xB1
//   "ñ" (0xF1) under "p" (0x70)  -> 0x61 ("a"), the sum wraps past 255
std::string ENCRYPT(std::string_view cText, std::string_view cKey);
// DECRYPT (cText, cKey): the subtraction, modulo 256, that undoes ENCRYPT under the same key.
std::string DECRYPT(std::string_view cText, std::string_view cKey);

// CENCRIPTA200 / CDESENCRIPTA200 (cText): ENCRYPT / DECRYPT under the users key. Callers pad the
// text first (a password to 20 characters, an answer to 200).
std::string CENCRIPTA200(std::string_view cText);
std::string CDESENCRIPTA200(std::string_view cText);

// The users key: the one the family's tables are enciphered with unless the installation names
// another in the environment variable ZARNSUITE_USERS_KEY (Windows-1252 bytes).
std::string usersKey();
// Puts a key in place for this process (tests); an empty text goes back to the setting.
void setUsersKey(std::string_view key);

}  // namespace users
