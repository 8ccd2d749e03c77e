// Only the seller's pictures leave the machine, and the export owns only what
// it writes: a file that is no picture (a private key, /proc, a device, a
// FIFO, a link to either, an oversized file, an SVG with a script) is refused
// by name with nothing written; existing files in images/ are never replaced
// and links there never followed; relative names are found beside the project.
#include "salesletter/Export.h"
#include "salesletter/PictureFile.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>

using testsupport::readBytes;
using testsupport::writeBytes;
namespace fs = std::filesystem;

namespace {

const std::string kPng("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\x02\x58\0\0\0\x73 rest", 29);
const std::string kGif("GIF89a\x40\x01\xF0\x00 rest", 15);
const char kTemplate[] = "<img src=\"{@header@}\">\r\n<div>{@para1@}</div>\r\n";

class ExportSafety : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir_.file("project"));
        fs::create_directories(dir_.file("site"));
        writeBytes(dir_.file("project") + "/head.png", kPng);
        letter_["HG"] = "";
        letter_["EC"] = "";
        writeBytes(page(), "the old page");
    }
    std::string page() const { return dir_.file("site") + "/index.html"; }
    std::string images() const { return dir_.file("site") + "/images"; }

    // Exports and returns the error message ("" when it succeeded).
    std::string exportFails() {
        ExportOptions options;
        options.baseFolder = dir_.file("project");
        try {
            ExportPage(letter_, kTemplate, page(), options);
        } catch (const std::exception& e) {
            return e.what();
        }
        return "";
    }
    // The export refused `reference` with `reason` and wrote nothing.
    void expectRefused(const std::string& reference, const std::string& reason) {
        SCOPED_TRACE(reference);
        letter_["FirstParagraph"] = "<img src=\"" + reference + "\" width=0 height=0>";
        const std::string message = exportFails();
        EXPECT_NE(message.find(reason), std::string::npos) << message;
        EXPECT_NE(message.find("Nothing was written."), std::string::npos) << message;
        EXPECT_EQ(readBytes(page()), "the old page");
        EXPECT_FALSE(fs::exists(images()));
    }

    testsupport::TempDir dir_;
    TSalesLetter letter_;
};

} // namespace

TEST_F(ExportSafety, FilesThatAreNoPictureAreRefusedByNameAndNothingIsWritten) {
    const std::string key = dir_.file("id_rsa");
    writeBytes(key, "-----BEGIN OPENSSH PRIVATE KEY-----\nsecret\n");
    expectRefused(key, "\"" + key + "\" (FirstParagraph) is not a PNG, JPEG, GIF, WebP or SVG");
    expectRefused("file://" + key + "%00.png", "is no file name");
    expectRefused("/proc/self/environ", "(FirstParagraph)");
    expectRefused("/dev/zero", "is not a regular file");
    expectRefused(dir_.file("project"), "is a folder");

    // A FIFO is refused without being opened (opening it would wait for ever).
    const std::string fifo = dir_.file("pipe.png");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    expectRefused(fifo, "is not a regular file");

    // A link is followed to its target, and the target is checked.
    fs::create_symlink(key, dir_.file("innocent.png"));
    expectRefused(dir_.file("innocent.png"), "is not a PNG, JPEG, GIF, WebP or SVG");
    fs::create_symlink("/dev/zero", dir_.file("zero.png"));
    expectRefused(dir_.file("zero.png"), "is not a regular file");

    // Over 20 MB, even with a picture's first bytes (a sparse file).
    const std::string big = dir_.file("big.png");
    writeBytes(big, kPng);
    fs::resize_file(big, kMaxPictureBytes + 1);
    expectRefused(big, "is larger than 20 MB");

    // An SVG drawing is a picture only without a script.
    const std::string svg = dir_.file("logo.svg");
    writeBytes(svg, "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
                    "onload=\"alert(1)\" width=\"10\" height=\"10\"></svg>");
    expectRefused(svg, "holds a script");
    writeBytes(svg, "<svg xmlns=\"http://www.w3.org/2000/svg\"><script>x()</script></svg>");
    expectRefused(svg, "holds a script");

    // The header graphic field is checked the same way.
    letter_["FirstParagraph"] = "";
    letter_["HG"] = key;
    EXPECT_NE(exportFails().find("(Header Graphic) is not a PNG"), std::string::npos);
    EXPECT_EQ(readBytes(page()), "the old page");
}

TEST_F(ExportSafety, PicturesOfEveryKindAreCopiedWithTheirSize) {
    const std::string svg = dir_.file("project") + "/logo.svg";
    writeBytes(svg, "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 120 40\"/>");
    writeBytes(dir_.file("project") + "/anim.gif", kGif);
    // A link to a real picture is resolved and the picture copied.
    fs::create_symlink(dir_.file("project") + "/head.png", dir_.file("project") + "/link.png");
    letter_["HG"] = "link.png";
    letter_["FirstParagraph"] = "<img src=\"logo.svg?v=3#top\"><img src=\"anim.gif\">";
    ASSERT_EQ(exportFails(), "");
    const std::string html = readBytes(page());
    EXPECT_NE(html.find("<img src=\"images/link.png\">"), std::string::npos) << html;
    EXPECT_NE(html.find("<img src=\"images/logo.svg\"><img src=\"images/anim.gif\">"),
              std::string::npos)
        << html;
    EXPECT_EQ(readBytes(images() + "/link.png"), kPng);
    EXPECT_FALSE(fs::is_symlink(images() + "/link.png"));
    EXPECT_EQ(readBytes(images() + "/anim.gif"), kGif);

    EXPECT_EQ(InspectPictureBytes(kPng).width, 600);
    EXPECT_EQ(InspectPictureBytes(kPng).height, 115);
    EXPECT_EQ(InspectPictureBytes(kGif).width, 320);
    EXPECT_EQ(InspectPictureBytes(kGif).height, 240);
    EXPECT_EQ(ReadPictureFile(svg).width, 120);
    EXPECT_EQ(ReadPictureFile(svg).height, 40);
}

TEST_F(ExportSafety, RelativeNamesAreFoundBesideTheProjectNotTheWorkingFolder) {
    letter_["HG"] = "head.png";
    const fs::path before = fs::current_path();
    fs::current_path(dir_.file("site")); // a head.png here must not be taken
    writeBytes(dir_.file("site") + "/head.png", "not this one");
    const std::string message = exportFails();
    fs::current_path(before);
    ASSERT_EQ(message, "");
    EXPECT_EQ(readBytes(images() + "/head.png"), kPng);
    EXPECT_EQ(ResolvePicture("pics/a b.png?x=1", "/p/", true), "/p/pics/a b.png");
    EXPECT_EQ(ResolvePicture("pics/a%20b.png#f", "/p", true), "/p/pics/a b.png");
    EXPECT_EQ(ResolvePicture("file:///x/y.png?q", "/p", true), "/x/y.png");
    EXPECT_EQ(ResolvePicture("https://cdn.example/y.png", "/p", true), "");
    EXPECT_EQ(ResolvePicture("data:image/png;base64,AAAA", "/p", true), "");
}

TEST_F(ExportSafety, ExistingFilesInImagesAreKeptAndLinksThereNotFollowed) {
    fs::create_directories(images());
    writeBytes(images() + "/head.png", "the picture the old page shows");
    letter_["HG"] = "head.png";
    ASSERT_EQ(exportFails(), "");
    EXPECT_EQ(readBytes(images() + "/head.png"), "the picture the old page shows");
    EXPECT_EQ(readBytes(images() + "/head-2.png"), kPng);
    EXPECT_NE(readBytes(page()).find("src=\"images/head-2.png\""), std::string::npos);

    // The same bytes again reuse their name; nothing new is written.
    ASSERT_EQ(exportFails(), "");
    EXPECT_FALSE(fs::exists(images() + "/head-3.png"));
    EXPECT_NE(readBytes(page()).find("src=\"images/head-2.png\""), std::string::npos);

    // A link in images/ pointing outside is a taken name, never written through.
    const std::string outside = dir_.file("outside.txt");
    writeBytes(outside, "keep me");
    fs::remove(images() + "/head-2.png");
    fs::create_symlink(outside, images() + "/head-2.png");
    ASSERT_EQ(exportFails(), "");
    EXPECT_EQ(readBytes(outside), "keep me");
    EXPECT_EQ(readBytes(images() + "/head-3.png"), kPng);
}

TEST_F(ExportSafety, AnImagesFolderThatIsALinkIsRefused) {
    fs::create_directories(dir_.file("elsewhere"));
    fs::create_symlink(dir_.file("elsewhere"), images());
    letter_["HG"] = "head.png";
    const std::string message = exportFails();
    EXPECT_NE(message.find("is not a plain folder"), std::string::npos) << message;
    EXPECT_TRUE(fs::is_empty(dir_.file("elsewhere")));
    EXPECT_EQ(readBytes(page()), "the old page");
}

TEST_F(ExportSafety, AFailureHalfWayLeavesTheOldPageAndItsPictures) {
    fs::create_directories(images());
    writeBytes(images() + "/head.png", "old picture");
    letter_["HG"] = "head.png";
    // The page cannot be replaced: a folder stands where it would go.
    fs::remove(page());
    fs::create_directories(page());
    EXPECT_NE(exportFails(), "");
    EXPECT_EQ(readBytes(images() + "/head.png"), "old picture");
}
