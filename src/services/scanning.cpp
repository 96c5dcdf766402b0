// Scanning one page through SANE (contract in scanning.h).
#include "services/scanning.h"

#include <sane/sane.h>

#include <optional>

#include "controls/choices/tbutton.h"
#include "controls/choices/tcombobox.h"
#include "controls/kit/tdialog.h"
#include "gui/image_files.h"
#include "os/save_file.h"

namespace services {

namespace {

// The page as SANE hands it over: frames of one pass (grey or RGB) or three passes (red, green, blue).
struct Page {
  // Width and height are in pixels and depth is in bits per sample. scanPage refuses a page whose
  // width or height is not positive, so toImage can size its buffer from them.
  int width = 0;
  int height = 0;
  int depth = 8;
  bool colour = false;
  std::vector<unsigned char> grey;  // one pass: the bytes as read
  // Indexed 0 red, 1 green, 2 blue. It is filled only by a three-pass scan, and a non-empty first
  // channel is how toImage recognises one.
  std::vector<unsigned char> rgb[3];
};

// Reads one frame to its end, appending to the caller's vector. On failure the vector may hold
// part of a frame; scanPage then drops the whole page. Closing the device stays with the caller.
bool readFrame(SANE_Handle h, std::vector<unsigned char>& into, SANE_Parameters& p) {
  if (sane_start(h) != SANE_STATUS_GOOD) return false;
  // Asked after sane_start because the parameters are guaranteed to be exact only once the frame
  // has started; before that they are an estimate.
  if (sane_get_parameters(h, &p) != SANE_STATUS_GOOD) return false;
  unsigned char buffer[32768];
  for (;;) {
    // A read may return fewer bytes than the buffer holds, so only the first got bytes are
    // appended. The end of the frame is told by the EOF status, not by a short read.
    SANE_Int got = 0;
    const SANE_Status status = sane_read(h, buffer, sizeof buffer, &got);
    if (status == SANE_STATUS_EOF) break;
    if (status != SANE_STATUS_GOOD) return false;
    into.insert(into.end(), buffer, buffer + got);
  }
  return true;
}

// Opens the device, collects up to three frames and closes it again on success and failure alike.
// A grey or RGB frame completes the page at once; separate colour frames are stored by channel
// until the last one.
std::optional<Page> scanPage(const std::string& device) {
  SANE_Handle h = nullptr;
  if (sane_open(device.c_str(), &h) != SANE_STATUS_GOOD) return std::nullopt;
  Page page;
  bool ok = true;
  for (int pass = 0; ok && pass < 3; ++pass) {
    std::vector<unsigned char> bytes;
    SANE_Parameters p{};
    ok = readFrame(h, bytes, p);
    if (!ok) break;
    page.width = p.pixels_per_line;
    // A driver that does not know the height beforehand reports -1 lines. The height then follows
    // from the data: 90000 bytes at 300 bytes per line make 300 lines. Without a line length it
    // becomes 0 and the page is refused below.
    page.height = p.lines > 0 ? p.lines : (p.bytes_per_line > 0 ? static_cast<int>(bytes.size()) / p.bytes_per_line : 0);
    page.depth = p.depth;
    if (p.format == SANE_FRAME_GRAY || p.format == SANE_FRAME_RGB) {
      page.colour = p.format == SANE_FRAME_RGB;
      page.grey = std::move(bytes);
      break;
    }
    // The channel comes from the frame's own format, not from the pass number, so the order in
    // which the device sends the colours does not matter.
    const int channel = p.format == SANE_FRAME_RED ? 0 : p.format == SANE_FRAME_GREEN ? 1 : 2;
    page.colour = true;
    page.rgb[channel] = std::move(bytes);
    if (p.last_frame) break;
  }
  // SANE wants sane_cancel once the frames are read, and it also ends a scan broken off by an
  // error. It has to come before sane_close, which makes the handle invalid.
  sane_cancel(h);
  sane_close(h);
  if (!ok || page.width <= 0 || page.height <= 0) return std::nullopt;
  return page;
}

// The page as an image: 8-bit grey or colour; 1-bit line art (0 white) and 16-bit samples (high
// byte) brought to 8 bits.
gui::RawImage toImage(const Page& page) {
  gui::RawImage image;
  image.width = page.width;
  image.height = page.height;
  image.colour = page.colour;
  const int channels = page.colour ? 3 : 1;
  const std::size_t imageLine = static_cast<std::size_t>(page.width) * static_cast<std::size_t>(channels);
  image.pixels.assign(imageLine * static_cast<std::size_t>(page.height), 0);
  // Reads one sample as 8 bits. Line art is packed with the leftmost pixel in the highest bit:
  // index 10 is byte 1, mask 0x20. A set bit gives 0 (black) and a clear one 255. Data that ends
  // early does not read past the vector: it gives white for line art and 0 otherwise.
  auto sample = [&](const std::vector<unsigned char>& data, std::size_t lineStart, int index) -> unsigned char {
    if (page.depth == 1) {
      const std::size_t at = lineStart + static_cast<std::size_t>(index / 8);
      return at < data.size() && (data[at] & (0x80 >> (index % 8))) ? 0 : 255;
    }
    const std::size_t width = page.depth == 16 ? 2 : 1;
    const std::size_t at = lineStart + static_cast<std::size_t>(index) * width + (width == 2 ? 1 : 0);
    return at < data.size() ? data[at] : 0;
  };
  const std::size_t bytesPerSample = page.depth == 16 ? 2 : 1;
  for (int y = 0; y < page.height; ++y) {
    unsigned char* line = image.pixels.data() + static_cast<std::size_t>(y) * imageLine;
    // Three-pass pages keep each colour in its own plane, so the three samples of a pixel are
    // gathered here into neighbouring bytes.
    if (!page.rgb[0].empty()) {
      const std::size_t start = static_cast<std::size_t>(y) * page.width * bytesPerSample;
      for (int x = 0; x < page.width; ++x)
        for (int c = 0; c < 3; ++c) line[x * 3 + c] = sample(page.rgb[c], start, x);
      continue;
    }
    // Line art rows are rounded up to whole bytes: 1003 grey pixels take (1003 + 7) / 8 = 126
    // bytes.
    const std::size_t lineBytes =
        page.depth == 1 ? static_cast<std::size_t>((page.width * channels + 7) / 8)
                        : static_cast<std::size_t>(page.width) * channels * bytesPerSample;
    const std::size_t start = static_cast<std::size_t>(y) * lineBytes;
    for (int i = 0; i < page.width * channels; ++i) line[i] = sample(page.grey, start, i);
  }
  return image;
}

// A format number that is neither Jpeg nor Png is written as BMP. Encoding comes first, so a
// picture that cannot be encoded leaves an existing file untouched.
bool writeImage(const gui::RawImage& image, std::string_view cFile, int nFormat) {
  const char* format = nFormat == static_cast<int>(ScanFormat::Jpeg)  ? "JPG"
                       : nFormat == static_cast<int>(ScanFormat::Png) ? "PNG"
                                                                       : "BMP";
  const std::optional<std::string> bytes = gui::encodeImage(image, format);
  if (!bytes) return false;
  return os::writeFileAtomically(cFile, *bytes);
}

}  // namespace

std::shared_ptr<TTwain> TTwain::New(controls::TWindow* oWnd) {
  auto t = std::make_shared<TTwain>();
  t->m_hWnd = oWnd;
  SANE_Int version = 0;
  // A failed start still returns an object, with pTwain false; devices() then answers an empty
  // list and Acquire() refuses.
  t->pTwain = sane_init(&version, nullptr) == SANE_STATUS_GOOD;
  return t;
}

TTwain::~TTwain() { Release(); }

// May be called repeatedly: pTwain makes sure that sane_exit runs only for a session this object
// opened. The chosen source is forgotten along with the session.
void TTwain::Release() {
  if (pTwain) sane_exit();
  pTwain = false;
  lSelSource = false;
  cSource.clear();
}

std::vector<std::string> TTwain::devices() const {
  std::vector<std::string> names;
  const SANE_Device** list = nullptr;
  // SANE_TRUE limits the search to devices attached to this machine. The list belongs to SANE and
  // ends with a null pointer, so the names are copied out.
  if (!pTwain || sane_get_devices(&list, SANE_TRUE) != SANE_STATUS_GOOD || list == nullptr) return names;
  for (int i = 0; list[i] != nullptr; ++i) names.emplace_back(list[i]->name);
  return names;
}

bool TTwain::SelectSrc() {
  // With a source already chosen, the session is restarted first. The old choice is gone from here
  // on, so cancelling the dialog afterwards leaves no source selected.
  if (lSelSource) {
    controls::TWindow* owner = m_hWnd;
    Release();
    SANE_Int version = 0;
    pTwain = sane_init(&version, nullptr) == SANE_STATUS_GOOD;
    m_hWnd = owner;
  }
  const std::vector<std::string> names = devices();
  if (names.empty()) return false;
  // The first device is preset: it is the answer when there is just one, and the combo box's
  // starting value otherwise. The combo box writes the user's pick back into this variable.
  std::string chosen = names.front();
  if (names.size() > 1) {
    auto dlg = controls::TDialog::Resource("SCANSOURCE");
    constexpr int kAccept = 1;
    (void)controls::TComboBox::ReDefine(101, controls::SetGet(chosen), names, *dlg);
    (void)controls::TButton::ReDefine(kAccept, [raw = dlg.get()] { raw->End(kAccept); }, *dlg);
    (void)controls::TButton::ReDefine(2, [raw = dlg.get()] { raw->End(2); }, *dlg, {}, {}, {}, true);
    if (dlg->Activate(true) != kAccept) return false;
  }
  cSource = chosen;
  lSelSource = true;
  return true;
}

bool TTwain::Acquire(std::string_view cFile, int nFormat) {
  // Needs an open session and an earlier successful SelectSrc(). The call returns after the whole
  // page has been read and written, so the caller waits for the scanner.
  if (!pTwain || !lSelSource || cFile.empty()) return false;
  const std::optional<Page> page = scanPage(cSource);
  if (!page) return false;
  return writeImage(toImage(*page), cFile, nFormat);
}

}  // namespace services
