// The paged HTML set opened from disk in a real browser (headless Chromium): the navigator's frame
// takes the page's size, no script reaches across frames, the page text and the zoom list work.
// Skipped only when the browser is not installed.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QStringList>

#include <string>

#include <unistd.h>

#include "fixtures/tables.h"
#include "os/path.h"
#include "output/html_pages.h"
#include "output_test_support.h"

namespace {

using output::testing::OutputTest;

constexpr const char* kChromium = "/usr/bin/chromium";

// What the test adds to a copy of the navigator: after the navigator's own start, the frame's size
// as laid out and what the zoom list shows after each step, written into the page for --dump-dom.
constexpr const char* kProbe = R"JS(
<SCRIPT>
window.addEventListener( 'load', function() {
  var r = document.getElementById( 'DATOS' ).getBoundingClientRect();
  var out = 'frame=' + Math.round( r.width ) + 'x' + Math.round( r.height );
  out += ';page=' + document.getElementById( 'PAGINA' ).textContent;
  Zoom( 10 );
  var s = document.getElementById( 'zoomPorcentaje' );
  out += ';zoom110=' + s.value + ',' + ( document.getElementById( 'SelActual' ) ? 'SelActual' : '-' );
  Zoom( -35 );
  out += ';zoom75=' + s.value + ',' + ( document.getElementById( 'SelActual' ) ? 'SelActual' : '-' );
  MovePage( 4 );
  out += ';last=' + document.getElementById( 'PAGINA' ).textContent + ',' + document.getElementById( 'DATOS' ).getAttribute( 'src' );
  var p = document.createElement( 'PRE' ); p.id = 'PROBE'; p.textContent = out; document.body.appendChild( p );
} );
</SCRIPT>
)JS";

class HtmlBrowserTest : public OutputTest {
 protected:
  struct Run {
    std::string dom;  // the document after load
    std::string log;  // the browser's console and errors
  };
  Run open(const std::string& hostFile) {
    const QString profile = QString::fromStdString(os::hostPath(path("chromium-profile")));
    QDir().mkpath(profile);
    QProcess p;
    p.start(kChromium, QStringList{"--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                                   "--disable-background-networking", "--disable-component-update", "--disable-sync",
                                   "--user-data-dir=" + profile, "--enable-logging=stderr", "--v=0",
                                   "--virtual-time-budget=3000", "--dump-dom",
                                   "file://" + QString::fromStdString(hostFile)});
    EXPECT_TRUE(p.waitForFinished(120000));
    return {p.readAllStandardOutput().toStdString(), p.readAllStandardError().toStdString()};
  }
  static std::string probe(const std::string& dom) {
    const std::size_t at = dom.find("<pre id=\"PROBE\">");
    if (at == std::string::npos) return {};
    const std::size_t start = at + 16;
    return dom.substr(start, dom.find("</pre>", start) - start);
  }
  static output::CaptureItem text(double top, double left, std::string_view data) {
    output::CaptureItem it;
    it.kind = output::CaptureKind::Text;
    it.cData = data;
    it.nRow = it.nTop = top;
    it.nCol = it.nLeft = left;
    it.nFont = 1;
    return it;
  }
};

// The frame is the page's box in CSS pixels (96 a inch): 19.75 cm x 28.70 cm is 746 x 1085, the
// landscape box the other way round.
TEST_F(HtmlBrowserTest, TheNavigatorOpenedFromDiskShowsItsPagesInAFrameOfThePagesSize) {
  if (::access(kChromium, X_OK) != 0) GTEST_SKIP() << "Chromium (" << kChromium << ") is not installed";
  struct Case {
    bool landscape;
    const char* frame;
  } cases[] = {{false, "frame=746x1085"}, {true, "frame=1085x746"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame);
    output::TQZWeb web("Ventas", c.landscape, path(c.landscape ? "Apaisado" : "Vertical"));
    ASSERT_TRUE(web.Ok());
    (void)web.Select2Font("Arial", 10, false, false, 0);
    for (const char* page : {"Página uno", "Página dos", "Página tres"}) {
      web._StartPage();
      web.addItem(text(10, 20, page));
    }
    ASSERT_TRUE(web.WritePages());
    const std::string navigator = os::hostPath(web.cHTMLDir + output::TQZWeb::navigatorName(0));
    std::string html = fixtures::readBytes(navigator);
    const std::size_t body = html.find("</BODY>");
    ASSERT_NE(body, std::string::npos);
    html.insert(body, kProbe);
    const std::string probed = os::hostPath(web.cHTMLDir + "Probe.htm");
    fixtures::writeBytes(probed, html);
    const Run run = open(probed);
    const std::string seen = probe(run.dom);
    ASSERT_FALSE(seen.empty()) << run.dom << run.log;
    EXPECT_EQ(seen, std::string(c.frame) +
                        ";page=P\xC3\xA1gina 1 de 3"
                        ";zoom110=110,SelActual;zoom75=75,-"
                        ";last=P\xC3\xA1gina 3 de 3,P0000003.htm")
        << run.log;
    // No page script reached into the navigator: the browser blocks that for files.
    EXPECT_EQ(run.log.find("SecurityError"), std::string::npos) << run.log;
    EXPECT_EQ(run.log.find("Blocked a frame"), std::string::npos) << run.log;
    EXPECT_EQ(run.log.find("Uncaught"), std::string::npos) << run.log;
  }
}

// A page opened on its own (the navigator's "Imprimir" opens one in a window of its own) shows its
// texts where they were placed.
TEST_F(HtmlBrowserTest, APageOnItsOwnShowsItsTexts) {
  if (::access(kChromium, X_OK) != 0) GTEST_SKIP() << "Chromium (" << kChromium << ") is not installed";
  output::TQZWeb web("Ventas", false, path("Sola"));
  ASSERT_TRUE(web.Ok());
  (void)web.Select2Font("Arial", 10, false, false, 0);
  web._StartPage();
  web.addItem(text(10, 20, "Pérez & Hijos"));
  ASSERT_TRUE(web.WritePages());
  const Run run = open(os::hostPath(web.cHTMLDir + output::TQZWeb::pageName(0, 1)));
  EXPECT_NE(run.dom.find("P\xC3\xA9rez&nbsp;&amp;&nbsp;Hijos"), std::string::npos) << run.dom;
  EXPECT_EQ(run.log.find("Uncaught"), std::string::npos) << run.log;
}

}  // namespace
