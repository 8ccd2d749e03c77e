// The rules that need no server: publish addresses, the manifest (a damaged
// or hostile one can never make the program remove files outside the folder
// or that it did not publish), and the plan's order.
#include "publish/Manifest.h"
#include "publish/Publisher.h"
#include "publish/Target.h"
#include "publish/TrustStore.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

publish::FileEntry entry(const std::string& path, const std::string& content) {
    return {path, content.size(), publish::sha256Hex(content)};
}

} // namespace

TEST(PublishRules, TargetAddresses) {
    auto t = publish::parseTargetUrl("sftp://ada@example.com:2222/var/www/cook%20book");
    EXPECT_EQ(t.protocol, publish::Protocol::Sftp);
    EXPECT_EQ(t.user, "ada");
    EXPECT_EQ(t.host, "example.com");
    EXPECT_EQ(t.port, 2222);
    EXPECT_EQ(t.folder, "/var/www/cook book/");
    EXPECT_EQ(publish::transferUrl(t, "images/a b.jpg"),
              "sftp://example.com:2222/var/www/cook%20book/images/a%20b.jpg");

    t = publish::parseTargetUrl("ftps://ada@[::1]/public_html");
    EXPECT_EQ(t.protocol, publish::Protocol::Ftps);
    EXPECT_EQ(t.host, "::1");
    EXPECT_EQ(publish::effectivePort(t), 21);
    // FTP paths start in the login folder.
    EXPECT_EQ(publish::transferUrl(t, "index.html"), "ftp://[::1]:21/public_html/index.html");
    EXPECT_EQ(publish::remotePath(t, "index.html"), "public_html/index.html");

    EXPECT_THROW(publish::parseTargetUrl("sftp://ada:secret@example.com/x"), std::invalid_argument);
    EXPECT_THROW(publish::parseTargetUrl("http://example.com/"), std::invalid_argument);
    EXPECT_THROW(publish::parseTargetUrl("sftp://example.com:99999/"), std::invalid_argument);
    EXPECT_THROW(publish::parseTargetUrl("sftp:///x"), std::invalid_argument);
    EXPECT_THROW(publish::parseTargetUrl("example.com"), std::invalid_argument);
}

TEST(PublishRules, ManifestRoundTripsAndDropsUnsafeEntries) {
    const publish::Manifest m{entry("images/caf\xC3\xA9 \"1\".jpg", "x"), entry("index.html", "y")};
    EXPECT_EQ(publish::parseManifest(publish::manifestJson(m)).size(), 2u);
    EXPECT_EQ(publish::parseManifest(publish::manifestJson(m))[0].path, m[0].path);

    const std::string sha(64, 'a');
    const std::string hostile =
        "{\"files\": [{\"path\": \"../../home/ada/.bashrc\", \"size\": 1, \"sha256\": \"" + sha +
        "\"}, {\"path\": \"/etc/passwd\", \"size\": 1, \"sha256\": \"" + sha +
        "\"}, {\"path\": \"images/a\\r\\nDELE x\", \"size\": 1, \"sha256\": \"" + sha +
        "\"}, {\"path\": \"images\\\\..\\\\x\", \"size\": 1, \"sha256\": \"" + sha +
        "\"}, {\"path\": \"ok.jpg\", \"size\": \"1\", \"sha256\": \"" + sha +
        "\"}, {\"path\": \"ok.jpg\", \"size\": 1, \"sha256\": \"short\"}, {\"path\": \"" +
        publish::kManifestName + "\", \"size\": 1, \"sha256\": \"" + sha +
        "\"}, {\"path\": \"images/kept.jpg\", \"size\": 1, \"sha256\": \"" + sha +
        "\", \"extra\": [1, {\"a\": \"]\"}]}], \"generator\": \"x\"}";
    const auto parsed = publish::parseManifest(hostile);
    ASSERT_EQ(parsed.size(), 1u);
    EXPECT_EQ(parsed[0].path, "images/kept.jpg");

    EXPECT_THROW(publish::parseManifest("not json"), std::runtime_error);
    EXPECT_THROW(publish::parseManifest("{\"files\": [{\"path\": \"a\""), std::runtime_error);
    EXPECT_THROW(publish::parseManifest("{}"), std::runtime_error);
}

TEST(PublishRules, PlanSendsChangedFilesPicturesFirstAndRemovesOnlyPublishedOnes) {
    const publish::Manifest local{entry("images/a.jpg", "A2"), entry("images/b.jpg", "B"),
                                  entry("index.html", "page 2"), entry("images/z.jpg", "Z")};
    const publish::Manifest remote{entry("images/a.jpg", "A1"), entry("images/b.jpg", "B"),
                                   entry("images/old.jpg", "O"), entry("index.html", "page 1")};
    const auto plan = publish::makePlan(local, remote);
    ASSERT_EQ(plan.send.size(), 3u);
    EXPECT_EQ(plan.send[0].path, "images/a.jpg");
    EXPECT_EQ(plan.send[1].path, "images/z.jpg");
    EXPECT_EQ(plan.send[2].path, "index.html");
    EXPECT_EQ(plan.bytesToSend, 2u + 1u + 6u);
    EXPECT_EQ(plan.remove, std::vector<std::string>{"images/old.jpg"});
    // Temporary names sit beside the file and follow its content.
    EXPECT_EQ(publish::temporaryName(plan.send[0]).rfind("images/.quillmere-", 0), 0u);
    EXPECT_NE(publish::temporaryName(plan.send[0]), publish::temporaryName(local[0]) + "x");
}

TEST(PublishRules, KnownHostsLookup) {
    testsupport::TempDir dir;
    const std::string file = dir.file("known_hosts");
    const std::string prefix("\0\0\0\x0bssh-ed25519\0\0\0\x20", 19);
    const std::string key = prefix + std::string(32, 'k');
    const std::string other = prefix + std::string(32, 'o');
    EXPECT_EQ(publish::sshKeyType(key), "ssh-ed25519");
    EXPECT_EQ(publish::lookupKnownHost(file, "[h]:2222", "ssh-ed25519", key),
              publish::KnownKey::Unknown);
    publish::rememberKnownHost(file, "[h]:2222", "ssh-ed25519", key);
    EXPECT_EQ(publish::lookupKnownHost(file, "[h]:2222", "ssh-ed25519", key),
              publish::KnownKey::Same);
    EXPECT_EQ(publish::lookupKnownHost(file, "[h]:2222", "ssh-ed25519", other),
              publish::KnownKey::Changed);
    EXPECT_EQ(publish::lookupKnownHost(file, "h", "ssh-ed25519", other),
              publish::KnownKey::Unknown); // another port is another host
    EXPECT_EQ(publish::knownHostsName("h", 22), "h");
}
