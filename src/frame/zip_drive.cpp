// The zip program's drive, the folder picker and the file routines (contract in zip_drive.h).
#include "frame/zip_drive.h"

#include <sys/stat.h>

#include <cstdio>
#include <ctime>

#include "base/text.h"
#include "frame/msgbox.h"
#include "gui/common_dialogs.h"
#include "os/clock.h"
#include "os/file.h"
#include "os/process.h"
#include "os/share.h"

namespace frame {

namespace {

ZipRunner& zipRunner() {
  static ZipRunner runner;
  return runner;
}

void runZip(const std::vector<std::string>& args, std::string_view cPassword) {
  if (const ZipRunner& runner = zipRunner()) {
    runner(kZipProgram, args, cPassword);
    return;
  }
  // Hidden (a program of ours shows no window for this) and waited for; a missing program or a
  // failed run is found by the caller, who looks for what the run should have left. The password
  // reaches the program on its standard input only.
  std::optional<std::string_view> input;
  if (!cPassword.empty()) input = cPassword;
  (void)os::startProgram(kZipProgram, args, true, {}, input);
}

std::vector<std::string> withPassword(std::vector<std::string> args, std::string_view cPassword) {
  if (!cPassword.empty()) args.emplace_back("-P");
  return args;
}

// A local date and time as the seconds mktime gives, when they name a real moment.
std::optional<long long> localToUnix(int day, int month, int year, int hour, int minute, int second) {
  std::tm tm{};
  tm.tm_mday = day;
  tm.tm_mon = month - 1;
  tm.tm_year = year - 1900;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  tm.tm_isdst = -1;
  const std::tm asked = tm;
  const std::time_t t = std::mktime(&tm);
  if (t == static_cast<std::time_t>(-1)) return std::nullopt;
  // mktime carries 31/02 over to March; a day or time that does not exist is refused instead.
  if (tm.tm_mday != asked.tm_mday || tm.tm_mon != asked.tm_mon || tm.tm_year != asked.tm_year) return std::nullopt;
  if (hour > 23 || minute > 59 || second > 59 || hour < 0 || minute < 0 || second < 0) return std::nullopt;
  return static_cast<long long>(t);
}

// "dd/mm/yyyy" and "hh:mm:ss", each exactly in that shape.
bool readDate(std::string_view text, int& day, int& month, int& year) {
  const std::string s(text);
  char tail = 0;
  return s.size() == 10 && std::sscanf(s.c_str(), "%2d/%2d/%4d%c", &day, &month, &year, &tail) == 3;
}
bool readTime(std::string_view text, int& hour, int& minute, int& second) {
  const std::string s(text);
  char tail = 0;
  return s.size() == 8 && std::sscanf(s.c_str(), "%2d:%2d:%2d%c", &hour, &minute, &second, &tail) == 3;
}

void showFileTimeFailure(std::string_view cFile) { (void)MsgStop(base::Value(kFileTimeText), base::Value(cFile)); }

// Sets the access and modification times of an open file.
bool setTimes(std::string_view cFile, long long unixSeconds) {
  std::optional<os::OpenFile> file = os::OpenFile::open(cFile, os::AccessMode::ReadWrite, os::ShareMode::Shared);
  if (!file) return false;
  const timespec times[2] = {{static_cast<time_t>(unixSeconds), 0}, {static_cast<time_t>(unixSeconds), 0}};
  return ::futimens(file->descriptor(), times) == 0;
}

}  // namespace

std::vector<std::string> zipArguments(std::string_view cZip, std::string_view cFiles, std::string_view cPassword) {
  return withPassword({"-C", "-F" + std::string(cZip), base::allTrim(cFiles)}, cPassword);
}

std::vector<std::string> unzipArguments(std::string_view cZip, std::string_view cDest, std::string_view cPassword) {
  return withPassword({"-U", "-F" + std::string(cZip), std::string(cDest)}, cPassword);
}

void setZipRunner(ZipRunner runner) { zipRunner() = std::move(runner); }

int ZIPFILES_(std::string_view cZip, std::string_view cFiles, std::string_view cPassword) {
  runZip(zipArguments(cZip, cFiles, cPassword), cPassword);
  return 0;
}

int ZIPFILES_(std::string_view cZip, const std::vector<std::string>& aFiles, std::string_view cPassword) {
  std::vector<std::string> args = {"-C", "-F" + std::string(cZip)};
  for (const std::string& files : aFiles) args.push_back(base::allTrim(files));
  runZip(withPassword(std::move(args), cPassword), cPassword);
  return 0;
}

int UNZIPFILES_(std::string_view cZip, std::string_view cDest, std::string_view cPassword) {
  runZip(unzipArguments(cZip, cDest, cPassword), cPassword);
  return 0;
}

std::string CFILENOPATHEX(std::string_view cPath) {
  const std::size_t colon = cPath.find(':');
  return std::string(colon == std::string_view::npos ? cPath : cPath.substr(colon + 1));
}

std::string CGETFOLDER(std::string_view cTitle, std::string_view cStart) {
  // The computer's node of drives is, here, the root of the first drive.
  const std::string start = isExistingFolder(cStart) ? std::string(cStart) : std::string("C:\\");
  return gui::chooseFolder(cTitle, start);
}

void SETCURFILETIME(std::string_view cFile) {
  if (cFile.empty()) return;
  const os::LocalDateTime now = os::localNow();
  const std::optional<long long> seconds = localToUnix(now.day, now.month, now.year, now.hour, now.minute, now.second);
  if (!seconds || !setTimes(cFile, *seconds)) showFileTimeFailure(cFile);
}

std::optional<long long> localTextsToUnixSeconds(std::string_view cDate, std::string_view cTime) {
  const os::LocalDateTime now = os::localNow();
  int day = now.day, month = now.month, year = now.year;
  int hour = now.hour, minute = now.minute, second = now.second;
  if (!cDate.empty() && !readDate(cDate, day, month, year)) return std::nullopt;
  if (!cTime.empty() && !readTime(cTime, hour, minute, second)) return std::nullopt;
  return localToUnix(day, month, year, hour, minute, second);
}

bool setFileTimeFrom(std::string_view cFile, std::string_view cDate, std::string_view cTime) {
  const std::optional<long long> seconds = localTextsToUnixSeconds(cDate, cTime);
  if (!seconds || !setTimes(cFile, *seconds)) {
    showFileTimeFailure(cFile);
    return false;
  }
  return true;
}

void CHECKATTRIBUTES(std::string_view cFile) {
  const std::optional<std::uint32_t> attributes = os::fileAttributes(cFile);
  if (attributes && (*attributes & os::kAttributeReadOnly) != 0 && (*attributes & os::kAttributeDirectory) == 0)
    (void)os::setReadOnly(cFile, false);
}

bool isExistingFolder(std::string_view cPath) { return !cPath.empty() && os::folderExists(cPath); }

}  // namespace frame
