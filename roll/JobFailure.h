#pragma once
// What ended a job, as the window reports it: shortage of memory apart,
// every other error with the name of its kind and its message.
#include <exception>
#include <string>

struct TJobFailure {
    bool OutOfMemory = false;
    std::string KindName;  // "ETIFFError", "EOSError", ...
    std::string Message;
};

// Sorts a caught exception: std::bad_alloc is shortage of memory; the
// program's own errors keep their kind; system errors read as "EOSError".
TJobFailure ClassifyFailure(std::exception_ptr error);

// The texts of the three jobs' error message boxes.
std::string LoadErrorText(const TJobFailure& failure);  // "Ошибка при загрузке файла:\r\n<kind>: <message>"
std::string CropErrorText(const TJobFailure& failure);  // "Ошибка при обрезке:\r\n<message>"
std::string TransformErrorText(const TJobFailure& failure);  // "Ошибка при трансформации:\r\n<message>"
