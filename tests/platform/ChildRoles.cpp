#include "ChildRoles.h"

#include <chrono>
#include <fstream>
#include <thread>

#include "AtomicFile.h"
#include "TempFolder.h"

namespace {

// The codec's own writer, over a target that exists: killed, it must leave
// the old file as it was.
int WriteAndWait(const std::string& folder)
{
    TAtomicFile file(folder + "/" + kWriterTarget);
    const std::vector<std::uint8_t> part(1 << 20, 0x5a);
    file.Write(part.data(), part.size());
    file.WriteAt(0, "II*", 3);
    std::ofstream(TestPath(folder + "/" + kWriterReady)) << "written";
    std::this_thread::sleep_for(std::chrono::seconds(60));
    return 3;  // never killed
}

int EchoArguments(const std::vector<std::string>& arguments)
{
    std::ofstream out(TestPath(arguments.at(2)), std::ios::binary);
    for (std::size_t i = 3; i < arguments.size(); ++i)
        out << arguments[i] << '\n';
    return out ? 0 : 2;
}

}  // namespace

std::optional<int> RunChildRole(const std::vector<std::string>& arguments)
{
    if (arguments.size() == 3 && arguments[1] == kKilledWriterRole)
        return WriteAndWait(arguments[2]);
    if (arguments.size() >= 3 && arguments[1] == kEchoRole)
        return EchoArguments(arguments);
    return std::nullopt;
}
