/*
 * Builds the HTTP POST that carries a crash report and passes it to a transfer. FormOfTheCrash
 * copies the global crash state into a form, so that state must be set before it is called. Send
 * then picks a boundary that the form's contents do not hold, and BuildRequest puts the head in
 * front of the body from BuildBody. The same boundary must reach both head and body, or the
 * receiver cannot split the parts.
 */
#include "engine/debug/CrashReportUpload.h"

#include "engine/app/DemoFile.h"
#include "engine/debug/CrashReportState.h"
#include "engine/debug/HTTPTransfer.h"
#include "platform/RegularFile.h"

#include <cinttypes>
#include <cstdio>
#include <random>

namespace Orvel {

namespace {

constexpr const char* kLineEnd = "\r\n";

std::string TextPart(const std::string& boundary, const std::string& name, const std::string& value) {
    return "--" + boundary + kLineEnd + "Content-Disposition: form-data; name=\"" + name + "\"" + kLineEnd + kLineEnd +
           value + kLineEnd;
}

// A boundary inside a value would end that part early. The demo's bytes are searched only when
// they will be sent.
bool AppearsIn(const CrashUploadForm& form, const std::string& boundary) {
    const auto holds = [&](const std::string& value) { return value.find(boundary) != std::string::npos; };
    for (const auto& [name, value] : form.fields) {
        if (holds(name) || holds(value))
            return true;
    }
    return holds(form.product) || holds(form.version) || holds(form.userText) || holds(form.errorTitle) ||
           holds(form.errorText) || (form.attachDemo && holds(form.demo));
}

} // namespace

std::string CrashReportUpload::ChooseBoundary(const CrashUploadForm& form,
                                              const std::function<std::uint64_t()>& random) {
    // The loop ends only at a boundary absent from the form, so the generator has to give varying
    // numbers.
    for (;;) {
        char digits[32];
        // The mask keeps 48 bits, which is at most 12 hexadecimal digits, and the padding makes it
        // exactly 12: a random value of 1 becomes "000000000001".
        std::snprintf(digits, sizeof digits, "%012" PRIx64, random() & 0xFFFFFFFFFFFF);
        std::string boundary = std::string(27, '-') + digits;
        if (!AppearsIn(form, boundary))
            return boundary;
    }
}

// Each part opens with "--" and the boundary. The map's fields come first, in name order, followed
// by the fixed parts.
std::string CrashReportUpload::BuildBody(const CrashUploadForm& form, const std::string& boundary) {
    std::string body;
    for (const auto& [name, value] : form.fields)
        body += TextPart(boundary, name, value);
    body += TextPart(boundary, "prod", form.product);
    body += TextPart(boundary, "version", form.version);
    body += TextPart(boundary, "usertext", form.userText);
    body += TextPart(boundary, "errortitle", form.errorTitle);
    body += TextPart(boundary, "errortext", form.errorText);
    if (form.attachDemo) {
        body += "--" + boundary + kLineEnd;
        body += "Content-Disposition: form-data; name=\"demofile\"; filename=\"kavrin.dmo\"";
        body += kLineEnd;
        body += "Content-Type: application/octet-stream";
        body += kLineEnd;
        body += kLineEnd;
        body += form.demo;
        // This line end belongs to the next delimiter, not to the file, so the demo's bytes arrive
        // unchanged.
        body += kLineEnd;
    }
    // The two extra dashes after the boundary mark the end of the whole form.
    body += "--" + boundary + "--" + kLineEnd;
    return body;
}

std::string CrashReportUpload::BuildRequest(const CrashUploadForm& form, const std::string& boundary,
                                            const std::string& server) {
    // The body is built first because Content-Length in the head needs its final size in bytes.
    const std::string body = BuildBody(form, boundary);
    std::string head = "POST /brennic_error.php HTTP/1.1";
    head += kLineEnd;
    head += "Content-Type: multipart/form-data; boundary=" + boundary + kLineEnd;
    head += "User-Agent: Mozilla/4.0 (compatible; kavrin)";
    head += kLineEnd;
    head += "Host: " + server + kLineEnd;
    head += "Content-Length: " + std::to_string(body.size()) + kLineEnd;
    head += "Connection: close";
    head += kLineEnd;
    // The empty line separates the head from the body.
    head += kLineEnd;
    return head + body;
}

CrashUploadForm CrashReportUpload::FormOfTheCrash(const std::string& product, const std::string& version,
                                                  const std::map<std::string, std::string>& fields) {
    CrashUploadForm form;
    form.fields = fields;
    form.product = product;
    form.version = version;
    form.userText = gCrashUserText;
    form.errorTitle = gCrashErrorTitle;
    form.errorText = gCrashErrorText;
    form.attachDemo = gCrashAttachDemo;
    if (form.attachDemo) {
        // A file that cannot be read leaves the part empty; the upload goes on.
        if (std::optional<std::string> demo = Platform::ReadRegularFile(gCrashDemoPath, DemoFile::kMaxFileBytes))
            form.demo = std::move(*demo);
    }
    return form;
}

void CrashReportUpload::Send(HTTPTransfer& transfer, const CrashUploadForm& form, const std::string& server) {
    std::random_device seed;
    // One seed() call yields 32 bits, so two are combined to fill the 64-bit seed.
    std::mt19937_64 generator((static_cast<std::uint64_t>(seed()) << 32) ^ seed());
    // The generator is captured by reference, so a repeated draw advances it instead of giving the
    // same number again.
    const std::string boundary = ChooseBoundary(form, [&generator] { return generator(); });
    transfer.SendRequest(server, BuildRequest(form, boundary, server));
}

} // namespace Orvel
