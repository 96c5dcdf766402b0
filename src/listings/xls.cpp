// The BIFF2 worksheet writer.
#include "listings/xls.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/date.h"
#include "base/number.h"
#include "base/text.h"
#include "dbf/workarea.h"
#include "frame/msgbox.h"
#include "os/save_file.h"

namespace listings {

namespace {

void put16(std::string& out, int v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

const std::string kDollar = "\"$\"";

}  // namespace

const std::vector<std::string>& Formatos() {
  static const std::vector<std::string> list = {
      "General",
      "0",
      "0.00",
      "#,##0",
      "#,##0.00",
      "#,##0\\ " + kDollar + ";\\-#,##0\\ " + kDollar,
      "#,##0\\ " + kDollar + ";[Red]\\-#,##0\\ " + kDollar,
      "#,##0.00\\ " + kDollar + ";\\-#,##0.00\\ " + kDollar,
      "#,##0.00\\ " + kDollar + ";[Red]\\-#,##0.00\\ " + kDollar,
      "0%",
      "0.00%",
      "0.00E+00",
      "dd/mm/yy",
      "dd/\\ mmm\\ yy",
      "dd/\\ mmm",
      "mmm\\ yy",
      "h:mm\\ AM/PM",
      "h:mm:ss\\ AM/PM",
      "hh:mm",
      "hh:mm:ss",
      "dd/mm/yy\\ hh:mm",
      "##0.0E+0",
      "mm:ss",
      "@",
      "#,##0.000",
      "#,##0.0000",
      "#,##0.00000",
      "#,##0.000000",
      "#,##0.0000000",
      "#,##0.0",
  };
  return list;
}

TXls::TXls(std::string_view cName, bool lFormats, bool lCell) : cName_(cName), lCell_(lCell) {
  if (cName_.empty()) {
    frame::MsgStop(base::Value("Debe Asignar un numero al archivo a generar"));
    return;
  }
  valid_ = true;
  std::string body;
  put16(body, 0x0005);
  put16(body, 0x0010);
  record(0x0009, body);
  body.clear();
  put16(body, 1252);
  record(0x0042, body);
  body.clear();
  put16(body, 0);
  record(0x000D, body);
  body.clear();
  put16(body, 1);
  record(0x000C, body);
  if (lFormats) {
    body.clear();
    put16(body, 0);
    record(0x0040, body);
    body.clear();
    put16(body, 1);
    record(0x001F, body);
    auto format = [&](const std::string& text) {
      std::string f;
      f.push_back(static_cast<char>(text.size()));
      f += text;
      record(0x001E, f);
    };
    format("General");
    for (const std::string& text : Formatos()) format(text);
  }
}

void TXls::record(int type, std::string_view body) {
  put16(data_, type);
  put16(data_, static_cast<int>(body.size()));
  data_.append(body);
}

bool TXls::place(int nRow, int nCol, std::string& body) {
  if (nRow < 1 || nCol < 1) return false;
  if (nRow > kXlsMaxRows || nCol > kXlsMaxColumns) {
    cut_ = true;
    return false;
  }
  put16(body, nRow - 1);
  put16(body, nCol - 1);
  return true;
}

std::string TXls::attributes(bool lBorders, bool lShaded, int nFormat, int nAlign) const {
  std::string a(3, '\0');
  a[1] = static_cast<char>(nFormat & 0x3F);
  int third = nAlign & 0x07;
  if (lBorders || lCell_) third += 120;
  if (lShaded) third += 128;
  a[2] = static_cast<char>(third);
  return a;
}

void TXls::Say(int nRow, int nCol, const base::Value& value, bool lBorders, bool lShaded, int nFormat, int nAlign) {
  if (!valid_ || ended_) return;
  std::string body;
  if (!place(nRow, nCol, body)) return;
  body += attributes(lBorders, lShaded, nFormat, nAlign);
  if (value.isNumber()) {
    const double n = value.number();
    if (n >= 0 && n <= 65535 && n == std::floor(n)) {
      put16(body, static_cast<int>(n));
      record(0x0002, body);
    } else {
      char raw[8];
      std::memcpy(raw, &n, 8);  // the host is little-endian like the format
      body.append(raw, 8);
      record(0x0003, body);
    }
    return;
  }
  if (value.isLogical()) {
    body.push_back(value.logical() ? 1 : 0);
    body.push_back(0);
    record(0x0005, body);
    return;
  }
  std::string text = value.isDate() ? base::dToC(value.date()) : value.textOr("");
  // One length byte: a longer text would spill into the next record, so it is cut at 255.
  if (text.size() > 255) text.resize(255);
  body.push_back(static_cast<char>(text.size()));
  body += text;
  record(0x0004, body);
}

void TXls::Notes(int nRow, int nCol, std::string_view text) {
  if (!valid_ || ended_) return;
  std::string body;
  if (!place(nRow, nCol, body)) return;
  // The record's length is 16 bits: the text keeps what fits.
  const std::string_view kept = text.substr(0, std::min<std::size_t>(text.size(), 2048));
  put16(body, static_cast<int>(kept.size()));
  body.append(kept);
  record(0x001C, body);
}

void TXls::Height(int nRow, int nPoints) {
  if (!valid_ || ended_ || nRow < 1 || nRow > kXlsMaxRows) return;
  std::string body;
  put16(body, nRow - 1);
  put16(body, 0);
  put16(body, 0);
  put16(body, nPoints * 20);
  body.append(8, '\0');
  record(0x0008, body);
}

void TXls::ColWidth(int nFirst, int nLast, double nChars) {
  if (!valid_ || ended_ || nFirst < 1 || nLast < nFirst || nFirst > kXlsMaxColumns) return;
  nLast = std::min(nLast, kXlsMaxColumns);
  std::string body;
  body.push_back(static_cast<char>(nFirst - 1));
  body.push_back(static_cast<char>(nLast - 1));
  put16(body, std::min(65535, static_cast<int>(nChars * 256)));
  record(0x0024, body);
}

void TXls::Width(int nCol, double nChars) {
  if (!valid_ || ended_ || nCol < 1 || nCol > kXlsMaxColumns) return;
  std::string body;
  body.push_back(static_cast<char>(nCol - 1));
  body.push_back(static_cast<char>(nCol - 1));
  put16(body, std::min(65535, static_cast<int>(std::lround((nChars + 0.72) * 256))));
  record(0x0024, body);
}

void TXls::WidthTo(int nFirst, int nLast, double nChars) {
  if (!valid_ || ended_) return;
  nFirst = std::max(1, nFirst);
  nLast = std::min(kXlsMaxColumns, nLast);
  if (nFirst > nLast) return;
  std::string body;
  body.push_back(static_cast<char>(nFirst - 1));
  body.push_back(static_cast<char>(nLast - 1));
  put16(body, std::min(65535, static_cast<int>(std::lround((nChars + 0.72) * 256))));
  record(0x0024, body);
}

bool TXls::WBrowse(std::string_view cTitle, bool lFieldNames, int nFirstRow) {
  dbf::WorkArea* area = dbf::currentArea();
  if (!valid_ || ended_ || area == nullptr) return false;
  int row = std::max(1, nFirstRow);
  if (!cTitle.empty()) {
    Say(row, 1, base::Value(std::string(cTitle)));
    row += 2;
  }
  const int fields = area->fieldCount();
  for (int c = 1; c <= fields; ++c) {
    ColWidth(c, c, area->fieldLen(c) * 1.2);
    if (lFieldNames) Say(row, c, base::Value(area->fieldName(c)));
  }
  if (lFieldNames) ++row;
  const std::uint32_t keep = area->recNo();
  for ((void)area->goTop(); !area->eof(); (void)area->skip(1), ++row) {
    for (int c = 1; c <= fields; ++c) {
      base::Value v;
      (void)area->fieldGet(area->fieldName(c), v);
      if (v.isText()) v = base::Value(base::rTrim(v.text()));
      Say(row, c, v);
    }
  }
  (void)area->goTo(keep);
  return true;
}

void TXls::Array(const std::vector<std::vector<base::Value>>& aRows, const std::vector<std::string>& aHeader,
                 std::string_view cTitle, bool lSizeColumns, int nFirstRow) {
  if (!valid_ || ended_) return;
  int row = std::max(1, nFirstRow);
  if (!cTitle.empty()) {
    Say(row, 1, base::Value(std::string(cTitle)));
    row += 2;
  }
  std::vector<std::size_t> widest(aHeader.size(), 0);
  for (std::size_t c = 0; c < aHeader.size(); ++c) {
    Say(row, static_cast<int>(c) + 1, base::Value(aHeader[c]));
    widest[c] = aHeader[c].size();
  }
  if (!aHeader.empty()) ++row;
  for (const std::vector<base::Value>& values : aRows) {
    if (widest.size() < values.size()) widest.resize(values.size(), 0);
    for (std::size_t c = 0; c < values.size(); ++c) {
      Say(row, static_cast<int>(c) + 1, values[c]);
      const base::Value& v = values[c];
      const std::size_t length =
          v.isNumber() ? base::allTrim(base::str(v.number())).size() : v.isDate() ? 10 : v.textOr("").size();
      widest[c] = std::max(widest[c], length);
    }
    ++row;
  }
  if (lSizeColumns)
    for (std::size_t c = 0; c < widest.size(); ++c)
      ColWidth(static_cast<int>(c) + 1, static_cast<int>(c) + 1, static_cast<double>(widest[c] + 2));
}

bool TXls::End() {
  if (!valid_ || ended_) return false;
  ended_ = true;
  std::string body;
  put16(body, 0);
  record(0x001B, body);
  record(0x001A, body);
  record(0x0012, body);
  record(0x000A, {});
  return os::writeFileAtomically(cName_, data_);
}

}  // namespace listings
