/*
 * Builds the message shown when memory runs out. The process's pointer size and the system's
 * bitness select the opening sentence, and the same list of advice follows it.
 */
#include "OutOfMemoryText.h"

#include "PlatformProcess.h"

EAddressSpace CurrentAddressSpace()
{
    // The pointer size is known at compile time, so a 64-bit build never asks the system. A 32-bit
    // one has to, since its address space limit depends on the system it runs on.
    if constexpr (sizeof(void*) >= 8)
        return EAddressSpace::Process64;
    return platform::SystemIs64Bit() ? EAddressSpace::Process32OnSystem64 : EAddressSpace::Process32OnSystem32;
}

std::string OutOfMemoryText(EAddressSpace addressSpace)
{
    // Of the two fixed first sentences only the "4 GB" one can hold on a
    // 64-bit system, which is the only system a 64-bit build runs on.
    const char* firstSentence =
        addressSpace == EAddressSpace::Process32OnSystem32
            ? "Недостаточно непрерывного блока памяти для работы с изображением в адресном пространстве "
              "32-битного приложения (ограничено ~2 ГБ на этой системе)."
            : "Недостаточно непрерывного блока памяти для работы с изображением в адресном пространстве "
              "32-битного приложения (до 4 ГБ на этой системе).";
    // The std::string conversion is needed because two character pointers can't be added; the
    // adjacent literals join into one at compile time.
    return std::string(firstSentence) + "\r\n\r\n"
                                        "Рекомендации:\r\n"
                                        "• Закройте другие приложения, чтобы освободить память;\r\n"
                                        "• Увеличьте размер файла подкачки;\r\n"
                                        "• Используйте 64-битную версию приложения (если доступна);\r\n"
                                        "• Обработайте файл во внешнем редакторе и уменьшите его размер.";
}

std::string OutOfMemoryText() { return OutOfMemoryText(CurrentAddressSpace()); }
