// The progress of writing a paged HTML set (HTMLGENERATION): a small frame without caption, in the
// user's font, with "Generando páginas..." and a meter of the pages written.
#pragma once

namespace controls {
class TDialog;
}

namespace output {

class TQZWeb;

inline constexpr const char* kHtmlGenerationText = "Generando páginas...";

// Writes the set's pages and navigator (TQZWeb::WritePages) while the frame shows how far it got;
// answers what WritePages answers.
[[nodiscard]] bool writePagesShowingProgress(TQZWeb& oWeb);
// The frame while the pages are written; nullptr otherwise (tests look at it).
controls::TDialog* htmlGenerationFrame();

}  // namespace output
