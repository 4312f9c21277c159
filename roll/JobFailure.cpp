/*
 * Turns a caught exception into a kind name and a message, from which the error box texts are put
 * together.
 */
#include "JobFailure.h"

#include <new>
#include <stdexcept>
#include <system_error>

#include "Exception.h"

TJobFailure ClassifyFailure(std::exception_ptr error)
{
    // std::rethrow_exception requires a non-null pointer, so an empty one is answered before the
    // try.
    if (!error)
        return {false, "Exception", "Неизвестная ошибка"};
    try {
        // Handlers are tried from top to bottom, so the std::exception one has to stay below those
        // for the standard types derived from it, or it would take their errors.
        std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        // Kind and message stay empty here, so callers must look at OutOfMemory before using the
        // texts.
        return {true, {}, {}};
    } catch (const Exception& e) {
        return {false, e.KindName(), e.Message()};
    } catch (const std::system_error& e) {
        return {false, "EOSError", e.what()};
    } catch (const std::out_of_range& e) {
        return {false, "ERangeError", e.what()};
    } catch (const std::invalid_argument& e) {
        return {false, "EArgumentException", e.what()};
    } catch (const std::exception& e) {
        return {false, "Exception", e.what()};
    } catch (...) {
        return {false, "Exception", "Неизвестная ошибка"};
    }
}

std::string LoadErrorText(const TJobFailure& failure)
{
    return "Ошибка при загрузке файла:\r\n" + failure.KindName + ": " + failure.Message;
}

std::string CropErrorText(const TJobFailure& failure) { return "Ошибка при обрезке:\r\n" + failure.Message; }

std::string TransformErrorText(const TJobFailure& failure) { return "Ошибка при трансформации:\r\n" + failure.Message; }
