// The report: its strings survive a JSON reader, and processes appending at
// once leave whole lines.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <map>

#include "JsonValue.h"
#include "TempFolder.h"
#include "TrimReport.h"

namespace {

// Checks the report writer by reading back what it writes. JsonString is compared with the exact
// text and then parsed again, ReportLine is checked field by field through ParseJson, and
// TReportFile is exercised by several child processes writing to one path. The parent reads that
// file only after the children have exited.
TEST(TrimReport, StringsAreEscapedAndReadBackAsTheyWere)
{
    using namespace std::string_literals;
    // The s suffix on the last row matters: without it the string would end at the embedded zero.
    const struct {
        std::string Text, Json;
    } cases[] = {
        {"/scans/plain.tif", "\"/scans/plain.tif\""},
        {"Плёнка «12»/кадр.tif", "\"Плёнка «12»/кадр.tif\""},  // UTF-8 passes through
        {"say \"hi\"\\now", "\"say \\\"hi\\\"\\\\now\""},
        {"line\nbreak\ttab\r\x01\x1f\x7f"s, "\"line\\nbreak\\ttab\\u000d\\u0001\\u001f\\u007f\""},
        {"nul\0in"s, "\"nul\\u0000in\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JsonString(c.Text), c.Json);
        const auto back = ParseJson(JsonString(c.Text));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->String, c.Text);
    }
}

TEST(TrimReport, ALineHoldsEveryOutputAndTheMessage)
{
    TFileOutcome outcome;
    outcome.Status = TTrimStatus::Failed;
    outcome.Written = {{"/out/a-1.tif", {1, 2, 30, 40}, 12345, true}, {"/out/a-2.tif", {50, 2, 30, 40}, 678, false}};
    outcome.Problems = {"не записан /out/a-3.tif: нет места", "второе"};
    // Seconds are written rounded to three decimals, so 1.23456 reads back as 1.235.
    outcome.Seconds = 1.23456;
    const std::string line = ReportLine("/in/\"a\".tif", outcome);
    ASSERT_EQ(line.back(), '\n');
    EXPECT_EQ(line.find('\n'), line.size() - 1);
    const auto json = ParseJson(line);
    ASSERT_TRUE(json) << line;
    EXPECT_EQ((*json)["path"].String, "/in/\"a\".tif");
    EXPECT_EQ((*json)["status"].String, "failed");
    EXPECT_EQ((*json)["seconds"].Number, 1.235);
    EXPECT_EQ((*json)["message"].String, "не записан /out/a-3.tif: нет места; второе");
    const auto& outputs = (*json)["outputs"].Array;
    ASSERT_EQ(outputs.size(), 2u);
    EXPECT_EQ(outputs[0]["path"].String, "/out/a-1.tif");
    EXPECT_TRUE(outputs[0]["existed"].Bool);
    // The key is left out when the flag is false, not written as false.
    EXPECT_FALSE(outputs[1].Has("existed"));
    EXPECT_EQ(outputs[1]["bytes"].Number, 678);
    const auto& rect = outputs[1]["rect"].Array;
    ASSERT_EQ(rect.size(), 4u);
    EXPECT_EQ(rect[0].Number, 50);
    EXPECT_EQ(rect[3].Number, 40);

    EXPECT_FALSE(ParseJson(ReportLine("a.tif", TFileOutcome{}))->Has("message"));
}

TEST(TrimReport, ProcessesAppendingAtOnceLeaveWholeLines)
{
    const TTempFolder temp;
    const std::string path = temp / "report.jsonl";
    constexpr int kWriters = 3, kLines = 300;
    std::vector<pid_t> writers;
    for (int writer = 0; writer < kWriters; ++writer) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // The child must leave through _exit: returning would run the parent's remaining code and
        // destructors a second time. The exit status is its only way to report a failure to the
        // parent.
        if (pid == 0) {
            // Opened after the fork, so each writer has its own open file and shares no file
            // offset with the others.
            TReportFile report;
            if (!report.Open(path).empty())
                ::_exit(1);
            for (int i = 0; i < kLines; ++i) {
                // The message length goes from 0 at i = 0 to 8957 at i = 169, then wraps to 10 at
                // i = 170.
                TFileOutcome outcome;
                // Lines longer than a pipe's atomic size too: a file has no such limit.
                outcome.Problems = {std::string(std::size_t(i * 53 % 9000), char('a' + writer))};
                const std::string source = std::to_string(writer) + "/" + std::to_string(i);
                if (!report.Append(ReportLine(source, outcome)).empty())
                    ::_exit(1);
            }
            ::_exit(0);
        }
        writers.push_back(pid);
    }
    for (const pid_t pid : writers) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::ifstream in(path);
    std::map<std::string, int> seen;
    for (std::string line; std::getline(in, line);) {
        const auto json = ParseJson(line);
        ASSERT_TRUE(json) << line.substr(0, 80);
        const std::string source = (*json)["path"].String;
        const std::string message = (*json)["message"].String;
        // The writer's digit gives its letter: source "1/42" must hold only 'b'. Another letter
        // would mean that two lines were mixed.
        EXPECT_EQ(message.find_first_not_of(char('a' + (source[0] - '0'))), std::string::npos) << source;
        ++seen[source];
    }
    // Sources are unique, so 3 writers of 300 lines give 900 keys; a lost line leaves fewer.
    EXPECT_EQ(seen.size(), std::size_t(kWriters * kLines));
}

}  // namespace
