// The HTML report opened in a real browser (headless Chromium): the frameset shows both frames
// with their pages, and every table link of the left frame loads its table page, key picture
// included, into the right frame.
#include "sample_models.h"
#include "zdm/html_report.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace zdm::test {
namespace {

namespace fs = std::filesystem;
using test::readFile;

const std::string DATA_DIR = std::string(ZDM_SOURCE_DIR) + "/resources";
constexpr int WIDTH = 1000, HEIGHT = 700;

std::string findProgram(const char* name) {
    const char* path = std::getenv("PATH");
    std::string rest = path ? path : "/usr/bin:/bin";
    for (std::size_t start = 0; start <= rest.size();) {
        const std::size_t end = std::min(rest.find(':', start), rest.size());
        const fs::path candidate = fs::path(rest.substr(start, end - start)) / name;
        if (!candidate.empty() && access(candidate.c_str(), X_OK) == 0) return candidate.string();
        start = end + 1;
    }
    return {};
}

std::string shellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Clicks every table link of the left frame in turn and lists, for each, the page the right
// frame then shows: its file, the physical name it presents and the size of its key pictures.
const char* const PROBE_PAGE = R"(<html><body>
<iframe id="report" src="report.htm" width="1000" height="700"></iframe><pre id="out"></pre>
<script>
var out = document.getElementById('out'), links = null, next = 0, waiting = null;
function page(frame) { return frame.location.pathname.split('/').pop(); }
function poll() {
  var report = document.getElementById('report').contentWindow;
  var left = report.frames['left'], right = report.frames['right'];
  // The frames start as blank documents; wait until the report's own pages are in them.
  if (!left || !right || left.document.readyState != 'complete' ||
      right.document.readyState != 'complete' || page(left) != 'rep_left.htm' ||
      (links == null && page(right) != 'rep_info.htm')) return setTimeout(poll, 20);
  if (links == null) {
    out.textContent += 'INFO ' + page(right) + ' ' +
                       right.document.body.innerText.indexOf('MODEL INFO') + '\n';
    links = left.document.querySelectorAll('a[href^="e_"]');
  }
  if (waiting != null) {
    if (page(right) != waiting) return setTimeout(poll, 20);
    var name = right.document.querySelectorAll('table')[1].rows[0].cells[1].innerText;
    var keys = Array.from(right.document.images).map(function (i) {
      return i.complete ? i.naturalWidth + 'x' + i.naturalHeight : 'broken'; });
    out.textContent += 'PAGE ' + waiting + ' ' + name + ' keys=' + keys.join(',') + '\n';
    waiting = null;
  }
  if (next < links.length) {
    waiting = links[next].getAttribute('href');
    links[next++].click();
    return setTimeout(poll, 20);
  }
  out.textContent += 'DONE\n';
}
poll();
</script></body></html>)";

class ReportInBrowser : public ::testing::Test {
protected:
    void SetUp() override {
        chromium_ = findProgram("chromium");
        if (chromium_.empty()) chromium_ = findProgram("chromium-browser");
        if (chromium_.empty()) GTEST_SKIP() << "chromium is not installed (scripts/install-deps)";
        folder_ = test::freshFolder("report");
        test::buildShopModel(model_, DB_MSSQL);
        std::string error;
        ASSERT_TRUE(writeHtmlReport(model_, folder_ + "/report.htm", DATA_DIR, "shop.zer", &error))
            << error;
    }

    // Runs headless Chromium on a page of the report folder with a fresh profile and the
    // network features off; `mode` is "--dump-dom" or "--screenshot=FILE". The virtual time
    // budget is generous: the probe's timers use it up while a loaded machine still reads the
    // pages, and once the probe is done no timer is left, so the rest costs nothing.
    std::string browse(const std::string& page, const std::string& mode) {
        const std::string profile = test::freshFolder("profile");
        std::string command =
            "timeout 120 " + shellQuoted(chromium_) +
            " --headless --disable-gpu --disable-quic --no-first-run"
            " --disable-background-networking --disable-component-update --disable-sync"
            " --hide-scrollbars --window-size=" +
            std::to_string(WIDTH) + "," + std::to_string(HEIGHT) +
            " --virtual-time-budget=120000 --allow-file-access-from-files --user-data-dir=" +
            shellQuoted(profile) + (geteuid() == 0 ? " --no-sandbox" : "") + " " + mode + " " +
            shellQuoted("file://" + folder_ + "/" + page) + " > " +
            shellQuoted(folder_ + "/dom.txt") + " 2> " + shellQuoted(folder_ + "/browser.log");
        EXPECT_EQ(std::system(command.c_str()), 0) << readFile(folder_ + "/browser.log");
        return readFile(folder_ + "/dom.txt");
    }

    std::string chromium_;
    std::string folder_;
    Model model_;
};

TEST_F(ReportInBrowser, EveryTableLinkLoadsItsTablePage) {
    test::writeFile(folder_ + "/probe.htm", PROBE_PAGE);
    const std::string dom = browse("probe.htm", "--dump-dom");
    EXPECT_NE(dom.find("INFO rep_info.htm "), std::string::npos) << dom;
    EXPECT_EQ(dom.find("INFO rep_info.htm -1"), std::string::npos) << dom;
    EXPECT_NE(dom.find("PAGE e_10001.htm CUSTOMER keys=29x15\n"), std::string::npos) << dom;
    EXPECT_NE(dom.find("PAGE e_10002.htm ORDERS keys=29x15\n"), std::string::npos) << dom;
    EXPECT_NE(dom.find("PAGE e_10003.htm ORDER_LINE keys=29x15,29x15\n"), std::string::npos) << dom;
    EXPECT_NE(dom.find("PAGE e_10004.htm Order Notes keys=\n"), std::string::npos) << dom;
    EXPECT_NE(dom.find("PAGE e_10005.htm EMPTY_TABLE keys=\n"), std::string::npos) << dom;
    EXPECT_NE(dom.find("DONE"), std::string::npos) << dom;
}

// Share of the pixels of a region that have one colour, and share of those that differ from
// it (text, cells, lines).
struct RegionColours {
    double background = 0;
    double other = 0;
};

RegionColours measure(const std::string& rgb, int x0, int x1, unsigned colour) {
    long same = 0, total = 0;
    for (int y = 0; y < HEIGHT; ++y) {
        for (int x = x0; x < x1; ++x) {
            const std::size_t at = (static_cast<std::size_t>(y) * WIDTH + x) * 3;
            const unsigned pixel = static_cast<unsigned char>(rgb[at]) << 16 |
                                   static_cast<unsigned char>(rgb[at + 1]) << 8 |
                                   static_cast<unsigned char>(rgb[at + 2]);
            same += pixel == colour;
            ++total;
        }
    }
    return {double(same) / total, double(total - same) / total};
}

TEST_F(ReportInBrowser, ScreenshotShowsNavigationAndInfoFrames) {
    const std::string convert = findProgram("convert");
    if (convert.empty()) GTEST_SKIP() << "ImageMagick is not installed (scripts/install-deps)";
    const std::string png = folder_ + "/frameset.png";
    browse("report.htm", "--screenshot=" + png);
    ASSERT_TRUE(fs::exists(png)) << readFile(folder_ + "/browser.log");
    const std::string raw = folder_ + "/frameset.rgb";
    const std::string command =
        shellQuoted(convert) + " " + shellQuoted(png) + " -depth 8 " + shellQuoted("rgb:" + raw);
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string rgb = readFile(raw);
    ASSERT_EQ(rgb.size(), std::size_t(WIDTH) * HEIGHT * 3) << "screenshot size";

    // The left frame (30 %) is the dark blue list page with its light rows of tables; the right
    // frame is the light blue model info page with its tables. Blank pages would be white.
    const RegionColours left = measure(rgb, 0, WIDTH * 28 / 100, 0x003399);
    const RegionColours right = measure(rgb, WIDTH * 32 / 100, WIDTH, 0x99CCFF);
    EXPECT_GT(left.background, 0.5) << "left frame background";
    EXPECT_GT(left.other, 0.05) << "left frame content";
    EXPECT_GT(right.background, 0.5) << "right frame background";
    EXPECT_GT(right.other, 0.05) << "right frame content";
}

} // namespace
} // namespace zdm::test
