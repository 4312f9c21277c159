#pragma once
// The program's general error: a message plus the name of its kind, which the
// jobs show in front of the message ("ETIFFError: ..."). Shortage of memory is
// never wrapped in it: it stays std::bad_alloc so the jobs can tell it apart.
#include <exception>
#include <string>
#include <utility>

class Exception : public std::exception {
public:
    explicit Exception(std::string message, std::string kindName = "Exception")
        : FMessage(std::move(message)), FKindName(std::move(kindName))
    {
    }

    const char* what() const noexcept override { return FMessage.c_str(); }
    const std::string& Message() const noexcept { return FMessage; }
    const std::string& KindName() const noexcept { return FKindName; }

private:
    std::string FMessage;
    std::string FKindName;
};
