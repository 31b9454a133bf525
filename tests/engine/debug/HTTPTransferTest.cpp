/*
 * Runs the HTTP transfer against a loopback server with scripted answers, and feeds the response
 * parser directly where the size limits are at stake. SendRequest returns while a worker does the
 * exchange, so the tests poll for an outcome before they read the result code and the content.
 * Host names go through a table resolver that the tests fill. Further tests cover aborting before
 * and during a request, splitting the URL, and a worker that can't be started.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>

#include "engine/debug/HTTPTransfer.h"
#include "engine/debug/HttpResponseParser.h"
#include "platform/crash/HostResolver.h"
#include "support/WaitUntil.h"
#include "tests/engine/debug/LoopbackServer.h"

namespace Orvel {
namespace {

using Test::LoopbackServer;

// Names the tests give the resolver, so that no real lookup runs.
class TableResolver final : public Platform::HostResolver {
public:
    std::map<std::string, std::uint32_t> names;
    // A name that isn't in the table counts as a failed lookup, so an empty table makes every
    // request by name end with a resolve error.
    std::optional<std::uint32_t> Resolve(const std::string& host) override {
        const auto it = names.find(host);
        return it == names.end() ? std::nullopt : std::optional(it->second);
    }
};

// Polls as the crash window does, until the transfer has an outcome.
std::int32_t WaitForResult(HTTPTransfer& transfer) {
    (void)Orvel::Test::WaitUntil([&] { return transfer.GetResultCode() != TRANSFER_RUNNING && !transfer.IsActive(); });
    return transfer.GetResultCode();
}

// A complete request whose Content-Length matches the 4 bytes of its body. The transfer has to
// send it unchanged, which the tests check on the server's side.
const std::string kRequest = "POST /brennic_error.php HTTP/1.1\r\nContent-Length: 4\r\n\r\nbody";

TEST(HTTPTransferTest, LoopbackResponses) {
    const struct {
        const char* name;
        std::vector<LoopbackServer::Step> script;
        std::int32_t result;
        // Text kept when the transfer ends. Responses refused for their status keep nothing, while
        // a body that breaks off or goes wrong midway keeps what had arrived.
        const char* content;
    } cases[] = {
        {"200 with Content-Length", {{"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello"}}, TRANSFER_DONE, "hello"},
        {"404", {{"HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\ngone"}}, TRANSFER_NOT_FOUND, ""},
        {"302", {{"HTTP/1.1 302 Found\r\nLocation: /x\r\n\r\n"}}, TRANSFER_BAD_STATUS, ""},
        {"100 interim", {{"HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\n\r\n"}}, TRANSFER_BAD_STATUS, ""},
        {"status line too short", {{"HTTP/1.1 20\r\n\r\nbody"}}, TRANSFER_BAD_STATUS, ""},
        {"no status line", {{"Content-Length: 2\r\n\r\nhi"}}, TRANSFER_BAD_RESPONSE, ""},
        {"chunked 1a",
         {{"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1a\r\nabcdefghijklmnopqrstuvwxyz\r\n0\r\n\r\n"}},
         TRANSFER_DONE,
         "abcdefghijklmnopqrstuvwxyz"},
        {"chunked 1A in two chunks",
         {{"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nContent-Length: "
           "3\r\n\r\n1A\r\nabcdefghijklmnopqrstuvwxyz\r\n2\r\n!!\r\n0\r\n\r\n"}},
         TRANSFER_DONE,
         "abcdefghijklmnopqrstuvwxyz!!"},
        {"chunk extension",
         {{"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1a;x=y\r\nabcdefghijklmnopqrstuvwxyz\r\n0\r\n\r\n"}},
         TRANSFER_DONE,
         "abcdefghijklmnopqrstuvwxyz"},
        {"chunk line that does not parse",
         {{"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\nzz\r\n"}},
         TRANSFER_BAD_RESPONSE,
         "abc"},
        {"chunk CRLF sent late",
         {{"HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\n\r\n3\r\nabc"}, {"\r\n0\r\n\r\n", 50}},
         TRANSFER_DONE,
         "abc"},
        {"Content-Length 0 runs to the close",
         {{"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\nall of it"}},
         TRANSFER_DONE,
         "all of it"},
        {"identity runs to the close",
         {{"HTTP/1.1 200 OK\r\nTransfer-Encoding: identity\r\n\r\nrest"}},
         TRANSFER_DONE,
         "rest"},
        {"body cut short", {{"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nshort"}}, TRANSFER_BAD_RESPONSE, "short"},
        {"Content-Length over the limit",
         {{"HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999\r\n\r\n"}},
         TRANSFER_BAD_RESPONSE,
         ""},
        {"close without an answer", {}, TRANSFER_BAD_RESPONSE, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackServer server(c.script);
        // Declared before the transfer that uses it, so it is destroyed after the transfer.
        TableResolver resolver;
        HTTPTransfer transfer(resolver);
        transfer.SendRequest(server.Url(), kRequest);
        EXPECT_EQ(WaitForResult(transfer), c.result);
        EXPECT_EQ(transfer.GetContent(), c.content);
        EXPECT_EQ(server.Request(), kRequest);
    }
}

TEST(HTTPTransferTest, ConnectionFailures) {
    TableResolver resolver;
    // The loopback address as a 32-bit number with its first byte on top, so a request by this
    // name reaches the local server.
    resolver.names["reportserver"] = 0x7F000001;
    LoopbackServer named({{"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"}});
    const std::uint16_t refused = LoopbackServer::RefusedPort();
    const struct {
        std::string url;
        std::int32_t result;
    } cases[] = {
        {"127.0.0.1:" + std::to_string(refused), TRANSFER_CONNECT_FAILED},
        {"nowhere.invalid:80", TRANSFER_RESOLVE_FAILED},
        {"http://reportserver:" + std::to_string(named.Port()) + "/upload", TRANSFER_DONE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        HTTPTransfer transfer(resolver);
        transfer.SendRequest(c.url, kRequest);
        EXPECT_EQ(WaitForResult(transfer), c.result);
    }
}

TEST(HTTPTransferTest, AbortWhileTheServerNeverAnswers) {
    LoopbackServer server({}, false);
    TableResolver resolver;
    HTTPTransfer transfer(resolver);
    transfer.SendRequest(server.Url(), kRequest);
    // The server holds the whole request before the abort: an abort right after the accept
    // could close the connection before the request was sent.
    EXPECT_EQ(server.Request(), kRequest);
    // With the request delivered and no answer coming, the transfer must still be waiting. This
    // makes sure that the abort interrupts a running exchange and not a finished one.
    EXPECT_EQ(transfer.GetResultCode(), TRANSFER_RUNNING);
    transfer.Abort();
    EXPECT_EQ(WaitForResult(transfer), TRANSFER_ABORTED);
}

TEST(HTTPTransferTest, AbortBeforeTheRequestIsHandedOverIsKept) {
    LoopbackServer server({{"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"}});
    TableResolver resolver;
    HTTPTransfer transfer(resolver);
    // The abort is remembered although nothing is running yet. SendRequest resets the transfer
    // internally, and that reset must keep the abort, unlike the explicit Reset below.
    transfer.Abort();
    transfer.SendRequest(server.Url(), kRequest);
    EXPECT_EQ(WaitForResult(transfer), TRANSFER_ABORTED);
    // An explicit reset forgets it: the next request runs.
    transfer.Reset();
    EXPECT_EQ(transfer.GetResultCode(), TRANSFER_IDLE);
    // The same server can answer here, since the aborted request didn't use up its one scripted
    // response.
    transfer.SendRequest(server.Url(), kRequest);
    EXPECT_EQ(WaitForResult(transfer), TRANSFER_DONE);
}

TEST(HTTPTransferTest, UrlPartsAndTransferIds) {
    const struct {
        const char* url;
        const char* scheme;
        const char* host;
        std::int32_t port;
        const char* path;
    } cases[] = {
        {"server:81", "", "server", 81, "/"},
        {"http://server/a/b", "http", "server", 80, "/a/b"},
        {"server:abc", "", "server", 0, "/"},
    };
    TableResolver resolver; // resolves nothing: each request ends at once
    for (const auto& c : cases) {
        HTTPTransfer transfer(resolver);
        const std::int32_t before = transfer.GetTransferId();
        transfer.SendRequest(c.url, "");
        // A request takes two ids, its reset's and its own.
        EXPECT_EQ(transfer.GetTransferId(), before + 2);
        // The parts can be checked right after SendRequest, because the URL is split before it
        // returns and not by the worker.
        EXPECT_EQ(transfer.GetScheme(), c.scheme);
        EXPECT_EQ(transfer.GetHost(), c.host);
        EXPECT_EQ(transfer.GetPort(), c.port);
        EXPECT_EQ(transfer.GetPath(), c.path);
        EXPECT_EQ(WaitForResult(transfer), TRANSFER_RESOLVE_FAILED);
    }
}

// Stands for a system that can't start a thread: the overridden hook returns an empty thread and
// doesn't run the function it was given.
class NoWorkerTransfer final : public HTTPTransfer {
public:
    using HTTPTransfer::HTTPTransfer;

protected:
    Platform::Thread StartWorker(std::function<void()>) override { return {}; }
};

TEST(HTTPTransferTest, AFailedWorkerStartLowersTheFlags) {
    TableResolver resolver;
    NoWorkerTransfer transfer(resolver);
    transfer.SendRequest("127.0.0.1:1", kRequest);
    // No wait is needed, as the failure is known when SendRequest returns. The active flag must be
    // down by then, or callers polling it would wait for a worker that doesn't exist.
    EXPECT_FALSE(transfer.IsActive());
    EXPECT_EQ(transfer.GetResultCode(), TRANSFER_NO_WORKER);
    transfer.Reset(); // returns: no worker to wait for
    EXPECT_EQ(transfer.GetResultCode(), TRANSFER_IDLE);
}

TEST(HttpResponseParserTest, BodyLimits) {
    HttpResponseParser parser;
    const std::string head = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    ASSERT_EQ(parser.Feed(std::span(reinterpret_cast<const std::uint8_t*>(head.data()), head.size())),
              HttpResponseParser::Step::NeedMore);
    // Hexadecimal 100001 is 1,048,577, one more than 1 MiB. The size line alone must fail, before
    // any of the chunk's data arrives.
    const std::string huge = "100001\r\n"; // one byte over the limit
    EXPECT_EQ(parser.Feed(std::span(reinterpret_cast<const std::uint8_t*>(huge.data()), huge.size())),
              HttpResponseParser::Step::Failed);
    EXPECT_EQ(parser.GetFailureCode(), TRANSFER_BAD_RESPONSE);

    HttpResponseParser closeDelimited;
    const std::string open = "HTTP/1.1 200 OK\r\n\r\n";
    (void)closeDelimited.Feed(std::span(reinterpret_cast<const std::uint8_t*>(open.data()), open.size()));
    // Without a length the limit can be noticed only as data comes in. Sixteen blocks of 64 KiB
    // make exactly 1 MiB, so the seventeenth is the one that passes it. The loop stops at the
    // first step that no longer asks for more.
    const std::string block(64 * 1024, 'x');
    HttpResponseParser::Step step = HttpResponseParser::Step::NeedMore;
    for (int i = 0; i < 17 && step == HttpResponseParser::Step::NeedMore; ++i)
        step = closeDelimited.Feed(std::span(reinterpret_cast<const std::uint8_t*>(block.data()), block.size()));
    EXPECT_EQ(step, HttpResponseParser::Step::Failed);
    // The data that goes over the limit must not be kept in full, even though the parser has
    // already reported the failure.
    EXPECT_LE(closeDelimited.GetContent().size(), HttpResponseParser::kMaxContent);
}

} // namespace
} // namespace Orvel
