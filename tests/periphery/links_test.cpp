/*
 * Writes small pellucor.conf files into a temporary directory, reads them with readLinks and
 * checks which values become a QUrl and which stay empty. The last test hands a Links value on to
 * helpTopicUrl, which chooses between a configured address and the guide on disk.
 */
#include "periphery/Links.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace pellucor;
using pellucor::test::TempDir;

TEST(Links, ReadsWebAndMailAddressesAndDropsTheRest) {
    TempDir dir;
    const QString conf = dir.write("pellucor.conf", "[Links]\n"
                                                    "Product=\"https://example.org/pellucor\"\n"
                                                    "Support=help@example.org\n"
                                                    "Help1=https://example.org/help/1\n"
                                                    "Help2=file:///etc/passwd\n"
                                                    "Share3=javascript:alert(1)\n"
                                                    "Share4=http://example.org/share\n");
    const Links l = readLinks(conf);
    EXPECT_EQ(l.product, QUrl("https://example.org/pellucor"));
    EXPECT_EQ(l.support, QUrl("mailto:help@example.org"));
    // The keys count from 1 and the arrays from 0, so Help1 lands in help[0] and Share3 in
    // share[2].
    EXPECT_EQ(l.help[0], QUrl("https://example.org/help/1"));
    EXPECT_TRUE(l.help[1].isEmpty()) << "only web addresses";
    EXPECT_TRUE(l.share[2].isEmpty());
    EXPECT_EQ(l.share[3], QUrl("http://example.org/share"));
}

TEST(Links, SupportTakesOneAddressOnly) {
    TempDir dir;
    for (const char* bad : {"a@b.org?cc=x@y.org", "a@b.org,c@d.org", "nobody"}) {
        const QString conf = dir.write("pellucor.conf", QByteArray("[Links]\nSupport=") + bad + "\n");
        EXPECT_TRUE(readLinks(conf).support.isEmpty()) << bad;
    }
    const QString conf = dir.write("pellucor.conf", "[Links]\nSupport=mailto:a@b.org\n");
    EXPECT_EQ(readLinks(conf).support, QUrl("mailto:a@b.org"));
}

TEST(Links, HelpFallsBackToTheLocalGuide) {
    TempDir dir;
    const QString program = dir.path() + "/";
    Links none;
    // Has to run before Help/index.html is written, because the answer depends on what is on disk
    // at the time of the call.
    EXPECT_TRUE(helpTopicUrl(none, 3, program).isEmpty()) << "no guide installed";
    dir.write("Help/index.html", "<html></html>");
    const QUrl local = helpTopicUrl(none, 3, program);
    EXPECT_TRUE(local.isLocalFile());
    EXPECT_EQ(local.fragment(), "topic-3");
    // Topic 3 is looked up in help[2]. The guide still exists here, so this shows that a
    // configured address wins over it.
    none.help[2] = QUrl("https://example.org/h3");
    EXPECT_EQ(helpTopicUrl(none, 3, program), QUrl("https://example.org/h3"));
    // A missing file gives empty links instead of a failure.
    EXPECT_TRUE(readLinks(dir.path() + "/missing.conf").product.isEmpty());
}
