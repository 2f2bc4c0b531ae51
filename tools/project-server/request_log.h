#pragma once
// One line per request: method, path, status, then the form fields as
// name=value with values percent-encoded and the signature masked:
//     POST /lumo/fetchproject.php 200 ProjectId=1207 Signature=*** Version=1.0.0 Platform=Google
#include <fstream>
#include <mutex>
#include <string>

#include "form_fields.h"

namespace projectserver {

class RequestLog {
public:
    // An empty path logs nothing.
    bool Open(const std::string& path);
    void Write(const std::string& method, const std::string& path, const std::string& status, const FormFields& form);

    static std::string Line(const std::string& method, const std::string& path, const std::string& status,
                            const FormFields& form);

private:
    std::mutex mutex_;
    std::ofstream out_;
};

}  // namespace projectserver
