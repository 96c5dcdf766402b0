// PDF files from recorded pages, and the print job that makes one PDF per document and mails it.
//
// The pages are played on Qt's PDF writer, page by page at their own size and resolution; texts stay
// texts, with their fonts embedded. The PDF is written whole to a temporary beside the target and
// renamed over it, so a failed run never leaves a half-written file.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/value.h"
#include "output/printer.h"

namespace output {

// EMFTOPDF(cEmfList, cPdfFile): the page files of the list (names separated by ";"), in order, as one
// PDF file. False when the list is empty, a page file cannot be read, or the PDF cannot be written;
// the target is then left as it was.
bool EMFTOPDF(std::string_view cEmfList, std::string_view cPdfFile);

// SPLITDEST(cText, cSeparator): the addresses of a list as {address, "", kind} recipients, each trimmed;
// an empty part before a separator is an empty address ("a;;b" gives three), nothing after the last
// separator is none ("a;" gives one).
base::Value SPLITDEST(std::string_view cText, std::string_view cSeparator = ";", int nKind = 1);

// One document of a mailing job.
class TDocumentoPDF {
 public:
  TDocumentoPDF(std::string_view cSubject, std::string_view cBody, std::string_view cRecipients,
                std::string_view cPdfFile, std::string_view cCc = {}, std::string_view cBcc = {});

  // Makes the document's PDF. The old file of that name is erased first, so a document without
  // pages, or one whose PDF fails, never leaves an older PDF to be mailed. False when no PDF was made.
  bool EmfToPDF();
  // Mails the PDF made by EmfToPDF to the recipients ("to", copy and blind copy); with no PDF made,
  // "No se generó el fichero PDF: " + the file name.
  void SendMail();

  std::string cAsunto, cCuerpo, cDestino, cCopia, cCopiaOculta, cFilePDF;
  std::vector<std::string> aMeta;

 private:
  bool made_ = false;
};

// The mailing print job: each document gets its own pages, its own PDF and its own mail.
class TEmailPDF : public TPrinter {
 public:
  static std::unique_ptr<TEmailPDF> New(std::string_view cDocument);
  ~TEmailPDF() override;

  // Must be called before the first page of each document. The PDF goes to the print folder, named
  // after cName with / \ ? < > : * | made "_".
  void NewDocumento(std::string_view cSubject, std::string_view cBody, std::string_view cRecipients,
                    std::string_view cName, std::string_view cCc = {}, std::string_view cBcc = {});
  void StartPage() override;
  void EndPage() override;
  // For each document in order: its PDF, then its mail.
  void Activate();
  void End() override;
  static std::string QuitaIlegal(std::string_view cText);

  std::vector<TDocumentoPDF> aDocumentos;

 private:
  TEmailPDF() = default;
};

TEmailPDF* _EMAILPDFBEGIN(std::string_view cDocument);
void _EMAILPDFEND();

}  // namespace output
