#pragma once
// The program's general error type: a message text for the user. Commands let it
// escape; the application's error guard shows it in a message box.
#include <stdexcept>
#include <string>

class EQuillrunError : public std::runtime_error {
public:
    explicit EQuillrunError(const std::string& message) : std::runtime_error(message) {}
};
