/*
 * Checks how a crash report leaves the program. A form is turned into a multipart body, wrapped in
 * an HTTP request and sent to a server on the loopback address, which records what it received.
 * The boundary between the parts must not occur in the values, so its choice has a test of its
 * own. The last test covers the hand-over record, which packs the report and its upload settings
 * into one string and must refuse a damaged one.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/debug/CrashHandOver.h"
#include "engine/debug/CrashReportUpload.h"
#include "engine/debug/HTTPTransfer.h"
#include "platform/crash/HostResolver.h"
#include "support/WaitUntil.h"
#include "tests/engine/debug/LoopbackServer.h"

namespace Orvel {
namespace {

// The bare boundary, as the Content-Type header carries it. In the body each part starts with two
// more dashes, and the closing line also ends with two.
const std::string kBoundary = "---------------------------7d3e1f30eec";

// The shared sample has no extra fields and no demo, so its body is just the five fixed parts.
CrashUploadForm Form() {
    CrashUploadForm form;
    form.product = "Cafe";
    form.version = "1.0";
    form.userText = "";
    form.errorTitle = "Exception at 0001:00000010";
    form.errorText = "Exception: Access Violation\r\nModule: cafe\r\n";
    return form;
}

TEST(CrashReportUploadTest, BodyOfTheFiveParts) {
    // The empty user text still gets its part: the blank line after the header, then the line end
    // that closes the value. The error text ends in its own \r\n, so two line ends follow it.
    EXPECT_EQ(CrashReportUpload::BuildBody(Form(), kBoundary),
              "-----------------------------7d3e1f30eec\r\n"
              "Content-Disposition: form-data; name=\"prod\"\r\n\r\nCafe\r\n"
              "-----------------------------7d3e1f30eec\r\n"
              "Content-Disposition: form-data; name=\"version\"\r\n\r\n1.0\r\n"
              "-----------------------------7d3e1f30eec\r\n"
              "Content-Disposition: form-data; name=\"usertext\"\r\n\r\n\r\n"
              "-----------------------------7d3e1f30eec\r\n"
              "Content-Disposition: form-data; name=\"errortitle\"\r\n\r\nException at 0001:00000010\r\n"
              "-----------------------------7d3e1f30eec\r\n"
              "Content-Disposition: form-data; name=\"errortext\"\r\n\r\n"
              "Exception: Access Violation\r\nModule: cafe\r\n\r\n"
              "-----------------------------7d3e1f30eec--\r\n");
}

TEST(CrashReportUploadTest, FieldsAttachmentAndHead) {
    CrashUploadForm form = Form();
    // Given as zeta, alpha but expected as alpha, zeta: extra fields come out sorted by name,
    // ahead of the fixed parts.
    form.fields = {{"zeta", "2"}, {"alpha", "1"}};
    form.attachDemo = true; // the file could not be read: the part stays, empty
    const std::string body = CrashReportUpload::BuildBody(form, kBoundary);
    EXPECT_TRUE(body.starts_with("-----------------------------7d3e1f30eec\r\n"
                                 "Content-Disposition: form-data; name=\"alpha\"\r\n\r\n1\r\n"
                                 "-----------------------------7d3e1f30eec\r\n"
                                 "Content-Disposition: form-data; name=\"zeta\"\r\n\r\n2\r\n"));
    EXPECT_TRUE(body.ends_with("-----------------------------7d3e1f30eec\r\n"
                               "Content-Disposition: form-data; name=\"demofile\"; filename=\"kavrin.dmo\"\r\n"
                               "Content-Type: application/octet-stream\r\n\r\n\r\n"
                               "-----------------------------7d3e1f30eec--\r\n"));
    // The length is passed because of the zero byte; without it the string would stop after "DM"
    // and the test would not cover binary data.
    form.demo = std::string("DM\0\r\n", 5);
    const std::string withDemo = CrashReportUpload::BuildBody(form, kBoundary);
    // Taking one off sizeof drops the closing zero of the literal but keeps the zero in the
    // middle, which strlen would stop at.
    constexpr char kDemoPart[] = "application/octet-stream\r\n\r\nDM\0\r\n\r\n---";
    EXPECT_NE(withDemo.find(std::string(kDemoPart, sizeof kDemoPart - 1)), std::string::npos);

    const std::string request = CrashReportUpload::BuildRequest(form, kBoundary, "reports.example:8080");
    // Content-Length counts the bytes of the body alone, demo included. The host text goes into
    // the header as given, port and all.
    EXPECT_EQ(request, "POST /brennic_error.php HTTP/1.1\r\n"
                       "Content-Type: multipart/form-data; boundary=---------------------------7d3e1f30eec\r\n"
                       "User-Agent: Mozilla/4.0 (compatible; kavrin)\r\n"
                       "Host: reports.example:8080\r\n"
                       "Content-Length: " +
                           std::to_string(withDemo.size()) +
                           "\r\n"
                           "Connection: close\r\n\r\n" +
                           withDemo);
}

TEST(CrashReportUploadTest, BoundaryNeverAppearsInTheValues) {
    CrashUploadForm form = Form();
    form.errorText = "look: ---------------------------000000000001 inside";
    form.attachDemo = true;
    form.demo = "---------------------------000000000002";
    std::uint64_t next = 1;
    // The generator yields 1, 2, 3. The first candidate occurs in the error text and the second in
    // the demo, so the third is taken; this shows that the attachment is searched too.
    const std::string boundary = CrashReportUpload::ChooseBoundary(form, [&next] { return next++; });
    EXPECT_EQ(boundary, "---------------------------000000000003");
}

TEST(CrashReportUploadTest, UploadReachesTheServerAsBuilt) {
    Orvel::Test::LoopbackServer server({{"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"}});
    HTTPTransfer transfer;
    const CrashUploadForm form = Form();
    CrashReportUpload::Send(transfer, form, server.Url());
    const std::string received = server.Request();
    // Send picks the boundary itself, so the test reads it back from the received header instead
    // of expecting a fixed value.
    const std::size_t at = received.find("boundary=");
    ASSERT_NE(at, std::string::npos);
    // 9 is the length of "boundary=", so the cut starts right after the equals sign and runs to
    // the end of the line.
    const std::string boundary = received.substr(at + 9, received.find("\r\n", at) - at - 9);
    // 27 dashes and 12 digits, the same shape as in the boundary test.
    EXPECT_EQ(boundary.size(), 39u);
    // Building the request again with that boundary allows a comparison of every byte sent.
    EXPECT_EQ(received, CrashReportUpload::BuildRequest(form, boundary, server.Url()));
    (void)Orvel::Test::WaitUntil([&] { return transfer.GetResultCode() != TRANSFER_RUNNING; });
    // The result of the wait is dropped because a timeout leaves another code here and fails this
    // check anyway.
    EXPECT_EQ(transfer.GetResultCode(), TRANSFER_DONE);
}

TEST(CrashHandOverTest, RoundTripAndDamage) {
    CrashHandOver handOver;
    handOver.title = "Exception at 0001:00000010";
    // Seven bytes with a colon, a line end and a zero, so the encoding cannot rely on any of them
    // as a separator. The length keeps the part after the zero.
    handOver.report = std::string("a:b\r\n\0c", 7);
    handOver.hasApplication = true;
    handOver.server = "host:81";
    handOver.product = "Cafe";
    handOver.version = "1";
    handOver.fields = {{"k", "v:1"}};
    handOver.demoPath = "/tmp/x.dmo";
    handOver.attachDemo = true;
    const std::string encoded = handOver.Encode();
    const auto decoded = CrashHandOver::Decode(encoded);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->report, handOver.report);
    EXPECT_EQ(decoded->fields, handOver.fields);
    EXPECT_TRUE(decoded->hasApplication);
    EXPECT_TRUE(decoded->attachDemo);
    EXPECT_EQ(decoded->server, "host:81");
    // Nothing at all, a cut near the start, and all but the last byte: each must be refused as a
    // whole, not decoded in part.
    for (std::size_t cut : {std::size_t{0}, std::size_t{5}, encoded.size() - 1})
        EXPECT_FALSE(CrashHandOver::Decode(std::string_view(encoded).substr(0, cut))) << cut;
    // The leading number does not fit in 64 bits; it must be refused, not wrapped round to a small
    // value.
    EXPECT_FALSE(CrashHandOver::Decode("99999999999999999999999:x"));
}

} // namespace
} // namespace Orvel
