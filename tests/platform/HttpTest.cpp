// The HTTP layer when libcurl is missing or is not libcurl: the game opens it only when it first
// sends, and a library it cannot use is reported and makes every request fail as a refused
// connection does (the outbox keeps its events for later then), never a crash.
#include "platform/Http.h"

#include <gtest/gtest.h>
#include <string>

namespace {

TEST(HttpWithoutLibcurl, AMissingOrForeignLibraryIsReportedAndEveryRequestFailsCleanly) {
    struct Case {
        const char* soname;
        const char* says;
    };
    const Case cases[] = {
        {"libtopbins-no-such-curl.so.4", "cannot load libtopbins-no-such-curl.so.4"},
        {"libc.so.6", "libc.so.6 has no curl_global_init"}, // loads, but is not libcurl
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.soname);
        std::string error;
        EXPECT_EQ(platform::loadCurlLibrary(c.soname, error), nullptr);
        EXPECT_NE(error.find(c.says), std::string::npos) << error;

        const std::string body = "{\"seq\":1}\n";
        const platform::HttpResult post = platform::httpRequest(nullptr, error, "http://127.0.0.1:9/events",
                                                                &body, "application/x-ndjson", 500);
        EXPECT_FALSE(post.ok());
        EXPECT_EQ(post.status, 0);
        EXPECT_EQ(post.error, error);
        const platform::HttpResult get =
            platform::httpRequest(nullptr, error, "http://127.0.0.1:9/config", nullptr, nullptr, 500);
        EXPECT_FALSE(get.ok());
        EXPECT_TRUE(get.body.empty());
        EXPECT_EQ(get.error, error);
    }
    std::string error;
    EXPECT_NE(platform::loadCurlLibrary("libcurl.so.4", error), nullptr) << error;
}

} // namespace
