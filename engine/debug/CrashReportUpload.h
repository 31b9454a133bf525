#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace Orvel {

class HTTPTransfer;

// What a crash report upload sends: the application's fields, product and version, the
// user's description, the report's title and text, and the attached demo file's bytes.
struct CrashUploadForm {
    std::map<std::string, std::string> fields;
    std::string product;
    std::string version;
    std::string userText;
    std::string errorTitle;
    std::string errorText;
    bool attachDemo = false;
    std::string demo; // the attached file's bytes (empty when it cannot be read)
};

// The one HTTP POST of multipart form data that carries a crash report to the report
// server, built byte for byte.
class CrashReportUpload {
public:
    // "---------------------------" and 12 hexadecimal digits from the generator, made
    // again until it appears in no value of the form.
    static std::string ChooseBoundary(const CrashUploadForm& form, const std::function<std::uint64_t()>& random);
    static std::string BuildBody(const CrashUploadForm& form, const std::string& boundary);
    // Request line, head and body; "Host: " names the server as given.
    static std::string BuildRequest(const CrashUploadForm& form, const std::string& boundary,
                                    const std::string& server);
    // The form of the crash being reported: the crash state, the attachment read from its path.
    static CrashUploadForm FormOfTheCrash(const std::string& product, const std::string& version,
                                          const std::map<std::string, std::string>& fields);
    // Builds the request with a fresh boundary and hands it to the transfer.
    static void Send(HTTPTransfer& transfer, const CrashUploadForm& form, const std::string& server);
};

} // namespace Orvel
