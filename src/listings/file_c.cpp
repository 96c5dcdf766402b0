// TFileC over os::OpenFile: the listing's text file and the viewer's subtotal work file.
#include "listings/file_c.h"

#include <cmath>
#include <cstring>
#include <random>
#include <utility>

#include "base/byte_order.h"
#include "base/number.h"
#include "base/text.h"
#include "frame/msgbox.h"
#include "gui/common_dialogs.h"
#include "os/file.h"
#include "os/winpath.h"

namespace listings {

namespace {

// Splitting the whole part by this base keeps the remainder below 2^31, so it fits a signed 32-bit
// integer.
constexpr double kHalf = 2147483648.0;  // 2^31

// A name in the folder of `near` (current folder when it names none) that does not exist yet.
std::optional<os::OpenFile> createTemporary(std::string_view near, std::string_view prefix, std::string& name) {
  const std::string folder = os::folderOf(near);
  std::random_device seed;
  std::mt19937 pick(seed());
  // Any failed open, not just a taken name, draws another number. A folder that refuses new files
  // therefore costs a hundred attempts before nullopt, and `name` is then left unchanged.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = folder + std::string(prefix) + base::strZero(static_cast<double>(pick() % 100000), 5) + ".tmp";
    // CreateNew makes the test for an existing file and the creation one step, so two programs
    // drawing the same number cannot both get the file.
    auto file = os::OpenFile::open(candidate, os::AccessMode::ReadWrite, os::ShareMode::Exclusive,
                                   os::CreateKind::CreateNew);
    if (file) {
      name = candidate;
      return file;
    }
  }
  return std::nullopt;
}

}  // namespace

// Splits the magnitude first and applies the sign to each part at the end, so floor never has to
// deal with a negative value. For example 4294967297.5 gives high 2, low 1 and thousandths 500.
std::string encodeNumber(double value) {
  const bool negative = value < 0;
  double magnitude = std::fabs(value);
  // Thousandths rounded on the decimal value a person reads; a carry goes into the whole part.
  const double rounded = base::roundHalfAway(magnitude, 3);
  double whole = std::floor(rounded);
  auto thousandths = static_cast<std::int64_t>(std::llround((rounded - whole) * 1000.0));
  // The fraction is rounded a second time here, so a result of 1000 is carried into the whole part
  // to keep the thousandths within 0..999.
  if (thousandths >= 1000) {
    whole += 1;
    thousandths -= 1000;
  }
  auto high = static_cast<std::int64_t>(std::floor(whole / kHalf));
  auto low = static_cast<std::int64_t>(whole - static_cast<double>(high) * kHalf);
  const int sign = negative ? -1 : 1;
  std::string out;
  base::appendInt32(out, static_cast<std::int32_t>(sign * high));
  base::appendInt32(out, static_cast<std::int32_t>(sign * low));
  base::appendInt32(out, static_cast<std::int32_t>(sign * thousandths));
  return out;
}

std::optional<double> decodeNumber(std::string_view bytes) {
  if (bytes.size() < 12) return std::nullopt;
  const double high = base::readInt32(bytes, 0);
  const double low = base::readInt32(bytes, 4);
  const double thousandths = base::readInt32(bytes, 8);
  // The parts carry their own signs, so a plain sum is enough: 2, 1, 500 gives 4294967296 + 1 +
  // 0.5. Rounding again removes the binary residue of the division by 1000.
  return base::roundHalfAway(high * kHalf + low + thousandths / 1000.0, 3);
}

TFileC TFileC::New(std::string_view name, bool readWrite, int mode, std::string_view prefix,
                   const FileDialogSettings& dialog) {
  TFileC f;
  f.aOpenFN = dialog;
  f.nFileAcces = readWrite ? kReadWrite : kReadOnly;
  std::string chosen(name);
  if (mode == kSaveDialog || mode == kOpenDialog) {
    // A cancelled dialog returns an object with nothing open, which the caller sees through
    // lOpen().
    if (!(mode == kSaveDialog ? f.lGetSaveFileName() : f.lGetOpenFileName())) return f;
    chosen = f.aOpenInfo;
  }
  switch (mode) {
    case kSaveDialog:
      // Only this mode fills save_; the others fill file_. nWrite, Close, Discard and Remove
      // choose their path by which of the two is set.
      f.save_ = os::SaveFile::open(chosen);
      break;
    case kOpenDialog:
    case kByName:
      // Opening for read and write creates the file anew, so earlier contents are gone at once,
      // while read only needs a file that already exists.
      f.file_ = os::OpenFile::open(chosen, readWrite ? os::AccessMode::ReadWrite : os::AccessMode::ReadOnly,
                                   readWrite ? os::ShareMode::Exclusive : os::ShareMode::Shared,
                                   readWrite ? os::CreateKind::CreateAlways : os::CreateKind::OpenExisting);
      break;
    case kTemporary:
      // `name` only supplies the folder here; `chosen` receives the name really created.
      f.file_ = createTemporary(name, prefix, chosen);
      break;
    default:
      return f;
  }
  // The name is kept only after a successful open, so Remove can never erase a file this object
  // failed to open.
  if (f.lOpen()) f.cFileName_ = chosen;
  return f;
}

bool TFileC::lGetSaveFileName() {
  aOpenInfo.clear();
  for (;;) {
    std::string chosen = gui::chooseSaveFile(aOpenFN.title, aOpenFN.filter, aOpenFN.startFolder, {});
    if (chosen.empty()) return false;
    // The extension goes on before the existence test, so the question is about the final name:
    // "lista" with extension "txt" is looked up as "lista.txt". Answering no shows the dialog
    // again.
    if (!aOpenFN.defaultExtension.empty() && !os::hasExtensionDot(chosen)) chosen += "." + aOpenFN.defaultExtension;
    if (aOpenFN.askOverwrite && os::fileExists(chosen) &&
        !frame::MsgYesNo(base::Value(chosen + " ya existe. ¿Desea reemplazarlo?"), base::Value("Atención")))
      continue;
    aOpenInfo = chosen;
    return true;
  }
}

bool TFileC::lGetOpenFileName() {
  aOpenInfo = gui::chooseOpenFile(aOpenFN.title, aOpenFN.filter, aOpenFN.startFolder);
  return !aOpenInfo.empty();
}

void TFileC::moveFrom(TFileC& other) noexcept {
  aOpenFN = std::move(other.aOpenFN);
  aOpenInfo = std::move(other.aOpenInfo);
  nFileAcces = other.nFileAcces;
  file_ = std::move(other.file_);
  save_ = std::move(other.save_);
  // A moved-from optional still counts as holding a value, so both are reset here; otherwise
  // lOpen() on the source would stay true and its destructor would act on a handle it gave away.
  other.file_.reset();
  other.save_.reset();
  cFileName_ = std::move(other.cFileName_);
  other.cFileName_.clear();
  pos_ = std::exchange(other.pos_, 0);
  failed_ = std::exchange(other.failed_, false);
}

TFileC::TFileC(TFileC&& other) noexcept { moveFrom(other); }

TFileC& TFileC::operator=(TFileC&& other) noexcept {
  if (this != &other) {
    // The file held so far is dropped before the new one arrives, so an uncommitted save file is
    // lost by assignment just as by destruction.
    Discard();
    moveFrom(other);
  }
  return *this;
}

TFileC::~TFileC() { Discard(); }

// Resetting both optionals makes a repeated call do nothing. The name, position and failed flag
// are kept.
void TFileC::Discard() {
  if (save_) save_->discard();
  save_.reset();
  if (file_) (void)file_->close();
  file_.reset();
}

std::string TFileC::cFileTitle() const { return os::fileNameOf(cFileName_); }

std::size_t TFileC::nWrite(const base::Value& value) {
  if (!lOpen() || failed_) return 0;
  std::string bytes;
  if (value.isText())
    bytes = value.text();
  else if (value.isLogical())
    bytes = value.logical() ? "T" : "F";
  else if (value.isNumber())
    bytes = encodeNumber(value.number());
  else
    return 0;
  // A save file takes bytes strictly in sequence, while a plain file is written at pos_. The
  // position advances only after success. An empty text also answers 0, so failed() is what tells
  // it from an error.
  if (save_ ? !save_->write(bytes) : !file_->writeAt(pos_, bytes)) {
    failed_ = true;
    return 0;
  }
  pos_ += static_cast<std::int64_t>(bytes.size());
  return bytes.size();
}

// The position moves by the bytes really read, so a short answer marks the end of the file. A read
// error gives an empty text and leaves the position alone.
std::string TFileC::nRead(std::size_t bytes) {
  if (!file_) return {};
  std::string out(bytes, '\0');
  const auto got = file_->readAt(pos_, out.data(), bytes);
  if (!got) return {};
  out.resize(*got);
  pos_ += static_cast<std::int64_t>(*got);
  return out;
}

std::optional<double> TFileC::nReadNumber() {
  // A tail shorter than 12 bytes gives nullopt, yet the position has already moved past it.
  const std::string bytes = nRead(12);
  return decodeNumber(bytes);
}

std::int64_t TFileC::nSeek(std::int64_t offset, int origin) {
  if (!file_) return pos_;
  std::int64_t base = 0;
  if (origin == 1) base = pos_;
  if (origin == 2) base = file_->size().value_or(0);
  // A target before the start stops at 0, and there is no upper limit. With a 36-byte file, an
  // offset of -12 from the end gives 24, the start of the last number.
  pos_ = std::max<std::int64_t>(0, base + offset);
  return pos_;
}

bool TFileC::Close() {
  if (save_) {
    // A failed write leaves the earlier file: the temporary is dropped, never renamed.
    bool ok = false;
    if (failed_)
      save_->discard();
    else
      ok = save_->commit();
    save_.reset();
    return ok;
  }
  if (!file_) return true;
  const bool ok = file_->close();
  file_.reset();
  // A clean close does not hide an earlier failed write.
  return ok && !failed_;
}

bool TFileC::Remove() {
  // What the save dialog's file wrote never took the chosen name: dropping it erases nothing else.
  if (save_) {
    Discard();
    return true;
  }
  (void)Close();
  if (cFileName_.empty()) return false;
  // The name outlives Close, so a file already closed, or a save file already committed, can still
  // be erased here.
  return os::eraseFile(cFileName_);
}

}  // namespace listings
