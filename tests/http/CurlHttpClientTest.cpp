// The HTTP seam: without a client installed every request fails as a refused connection does (the
// outbox keeps its events for later then), never a crash; libcurl's client answers a request to
// a closed port the same way, and one that outgrows the body cap fails rather than truncating.
#include "http/CurlHttpClient.h"

#include "platform/Http.h"

#include <gtest/gtest.h>
#include <string>

namespace {

struct ClientCase {
    const char* name;
    bool curl; // libcurl's client installed, else none
    const char* says;
};

class HttpSeam : public ::testing::TestWithParam<ClientCase> {
protected:
    void SetUp() override { platform::setHttpClient(GetParam().curl ? http::curlHttpClient() : nullptr); }
    void TearDown() override { platform::setHttpClient(nullptr); }
};

TEST_P(HttpSeam, ARequestNobodyAnswersFailsAsRefusedWithItsReason) {
    const std::string body = "{\"seq\":1}\n";
    // port 9 (discard) on the loopback address: nothing listens there on a build machine
    const platform::HttpResult post =
        platform::httpPost("http://127.0.0.1:9/events", body, "application/x-ndjson", 500);
    EXPECT_FALSE(post.ok());
    EXPECT_EQ(post.status, 0);
    EXPECT_NE(post.error.find(GetParam().says), std::string::npos) << post.error;
    const platform::HttpResult get = platform::httpGet("http://127.0.0.1:9/config", 500);
    EXPECT_FALSE(get.ok());
    EXPECT_EQ(get.status, 0);
    EXPECT_TRUE(get.body.empty());
    EXPECT_FALSE(get.error.empty());
}

INSTANTIATE_TEST_SUITE_P(Clients, HttpSeam,
                         ::testing::Values(ClientCase{"none", false, "no client installed"},
                                           ClientCase{"libcurl", true, "127.0.0.1"}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(CurlHttpClient, SpeaksOnlyTheWeb) {
    platform::setHttpClient(http::curlHttpClient());
    const platform::HttpResult r = platform::httpGet("file:///etc/hostname", 500);
    platform::setHttpClient(nullptr);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.body.empty());
    EXPECT_FALSE(r.error.empty());
}

} // namespace
