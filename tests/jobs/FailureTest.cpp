/*
 * Checks how ClassifyFailure turns a caught exception into a TJobFailure with a memory flag, a
 * kind name and a message. Classified wraps an error object in an exception_ptr, so no throw is
 * needed in the tests.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <new>
#include <stdexcept>
#include <system_error>

#include "CropTIFFUnit.h"
#include "JobFailure.h"

namespace {

template <class TError>
TJobFailure Classified(TError error)
{
    return ClassifyFailure(std::make_exception_ptr(std::move(error)));
}

TEST(ClassifyFailure, ShortageOfMemoryIsToldApart)
{
    EXPECT_TRUE(Classified(std::bad_alloc()).OutOfMemory);
    // Derives from bad_alloc, so it must count as a shortage of memory too.
    EXPECT_TRUE(Classified(std::bad_array_new_length()).OutOfMemory);
    EXPECT_FALSE(Classified(std::runtime_error("x")).OutOfMemory);
}

TEST(ClassifyFailure, KeepsKindAndMessage)
{
    struct TCase {
        TJobFailure Got;
        const char* Kind;
        std::string Message;
    };
    const std::error_code missing = std::make_error_code(std::errc::no_such_file_or_directory);
    // A filesystem_error is a system_error and shares its kind. Texts of system errors depend on
    // the platform, so they are taken from what() instead of being written out. A thrown int and a
    // null pointer carry no message and get the fallback text.
    const TCase cases[] = {
        {Classified(ETIFFError("Файл слишком мал")), "ETIFFError", "Файл слишком мал"},
        {Classified(Exception("Result too large")), "Exception", "Result too large"},
        {Classified(std::system_error(missing, "/scans/a.tif")), "EOSError",
         std::system_error(missing, "/scans/a.tif").what()},
        {Classified(std::filesystem::filesystem_error("x", missing)), "EOSError",
         std::filesystem::filesystem_error("x", missing).what()},
        {Classified(std::out_of_range("index")), "ERangeError", "index"},
        {Classified(std::runtime_error("odd")), "Exception", "odd"},
        {Classified(42), "Exception", "Неизвестная ошибка"},
        {ClassifyFailure(nullptr), "Exception", "Неизвестная ошибка"},
    };
    for (const TCase& c : cases) {
        EXPECT_FALSE(c.Got.OutOfMemory) << c.Kind;
        EXPECT_EQ(c.Got.KindName, c.Kind);
        EXPECT_EQ(c.Got.Message, c.Message);
    }
}

}  // namespace
