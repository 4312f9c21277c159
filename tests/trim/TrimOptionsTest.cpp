/*
 * Feeds argument lists to ParseTrimCommandLine and checks the TTrimCommand that comes back,
 * without starting the program or touching a file. Action says whether to run, show help, show the
 * version or refuse. Options is read for accepted commands and Error for refused ones. The tests
 * go from accepted values through path rules to refusals and help, and share no state, so they can
 * run in any order.
 */
#include <gtest/gtest.h>

#include "TrimOptions.h"

namespace {

using TArgs = std::vector<std::string>;

// The list starts with the first real argument; the program's own name is not part of it.
TTrimCommand Parse(const TArgs& args) { return ParseTrimCommandLine(args); }

TEST(TrimCommandLine, TakesEveryOptionInBothForms)
{
    // Here values stand as separate arguments. The empty argument after --prefix must be taken as
    // its value, not as a missing one, and the last two arguments are left over as paths.
    const TTrimCommand all =
        Parse({"--rect", "10,20,300,400", "--turn", "ccw", "--mirror", "--invert", "--out", "/out", "--prefix", "",
               "--postfix", "_c", "--no-tags", "--uncompressed", "--jobs", "3", "--dry-run", "a.tif", "roll"});
    // An assertion, because the options say nothing useful once the command has been refused; the
    // error text then explains the failure.
    ASSERT_EQ(all.Action, TTrimAction::Run) << all.Error;
    const TTrimOptions& o = all.Options;
    EXPECT_EQ(o.Rect, (TCropRect{10, 20, 300, 400}));
    // --rect leaves the frame size unset, so code that follows can tell the two requests apart.
    EXPECT_FALSE(o.FrameSize);
    EXPECT_EQ(o.Turn, tt90CCW);
    EXPECT_TRUE(o.Mirror && o.Invert && o.NoTags && o.Uncompressed && o.DryRun);
    EXPECT_EQ(o.OutputFolder, "/out");
    // Set but empty, which differs from the unset prefix checked further down: an empty one must
    // win over the settings.
    EXPECT_EQ(o.Prefix, "");
    EXPECT_EQ(o.Postfix, "_c");
    EXPECT_EQ(o.Jobs, 3);
    EXPECT_EQ(o.Paths, (TArgs{"a.tif", "roll"}));

    // The same kinds of value joined with "=". The capital X is accepted between the numbers, so
    // 5400X3600 gives 5400 by 3600.
    const TTrimCommand equals = Parse({"--frame=5400X3600", "--turn=180", "--centre", "--jobs=1", "roll"});
    ASSERT_EQ(equals.Action, TTrimAction::Run) << equals.Error;
    EXPECT_EQ(equals.Options.FrameSize, (TPoint{5400, 3600}));
    EXPECT_EQ(equals.Options.Turn, tt180);
    EXPECT_TRUE(equals.Options.Centre);
    EXPECT_FALSE(equals.Options.Prefix);  // the settings' then

    const TTrimCommand plain = Parse({"--turn", "cw", "scan.tif"});
    EXPECT_EQ(plain.Options.Turn, tt90CW);
    EXPECT_FALSE(plain.Options.Rect || plain.Options.FrameSize);
    // Zero means that --jobs was not given; it cannot come from the user, since "--jobs 0" is
    // refused.
    EXPECT_EQ(plain.Options.Jobs, 0);
    EXPECT_FALSE(plain.Options.Uncompressed);
}

TEST(TrimCommandLine, ListsShardsReportsAndResume)
{
    // "-" is taken here as the value of --files-from, not as a path, and a list makes paths on the
    // command line unnecessary.
    const TTrimCommand list =
        Parse({"--files-from", "-", "-0", "--shard", "3/8", "--report=r.jsonl", "--skip-existing"});
    ASSERT_EQ(list.Action, TTrimAction::Run) << list.Error;
    EXPECT_EQ(list.Options.FilesFrom, "-");
    EXPECT_TRUE(list.Options.NulSeparated && list.Options.SkipExisting);
    EXPECT_EQ(list.Options.Shard, (TShard{3, 8}));
    EXPECT_EQ(list.Options.ReportFile, "r.jsonl");
    EXPECT_TRUE(list.Options.Paths.empty());

    // 1/1 is the smallest valid shard, with both K and N at their lower limit.
    const TTrimCommand plain = Parse({"--shard=1/1", "roll"});
    ASSERT_EQ(plain.Action, TTrimAction::Run) << plain.Error;
    EXPECT_EQ(plain.Options.Shard, (TShard{1, 1}));
    EXPECT_FALSE(plain.Options.FilesFrom || plain.Options.NulSeparated || plain.Options.SkipExisting);
    // A plain empty string can mean "no report" because an empty name after --report is refused.
    EXPECT_EQ(plain.Options.ReportFile, "");
}

TEST(TrimCommandLine, PathsThatLookLikeOptions)
{
    // The first "--" ends the options, so a "--rect" after it is a path, and so is a second "--".
    // A lone "-" is a path even before that. Options may also stand between paths, as --mirror
    // does in the last case.
    const struct {
        TArgs Args;
        TArgs Paths;
    } cases[] = {
        {{"--", "--rect", "-x.tif"}, {"--rect", "-x.tif"}},
        {{"--frame", "10x10", "-", "--", "--"}, {"-", "--"}},
        {{"a.tif", "--mirror", "b.tif"}, {"a.tif", "b.tif"}},
    };
    for (const auto& c : cases) {
        const TTrimCommand command = Parse(c.Args);
        ASSERT_EQ(command.Action, TTrimAction::Run) << command.Error;
        EXPECT_EQ(command.Options.Paths, c.Paths);
    }
    // Without "--" before it, a name with a leading dash is read as an option, even if it ends
    // like a file name.
    EXPECT_EQ(Parse({"--rect.tif"}).Action, TTrimAction::Refuse);
    EXPECT_EQ(Parse({"-x.tif"}).Action, TTrimAction::Refuse);
}

TEST(TrimCommandLine, RefusesWrongValuesAndCombinationsWithARussianLine)
{
    // An option takes the next argument as its value even if that starts with a dash, so
    // "-1,2,3,4" is reported as a wrong value of --rect and not as an unknown option. Most value
    // cases carry a path "f", so that the missing path cannot be the reason for the refusal.
    const struct {
        TArgs Args;
        const char* Error;
    } cases[] = {
        {{"--rect", "1,2,3", "f"}, "неверное значение «1,2,3» у --rect"},
        {{"--rect", "1,2,0,4", "f"}, "неверное значение «1,2,0,4» у --rect"},
        {{"--rect", "-1,2,3,4", "f"}, "неверное значение «-1,2,3,4» у --rect"},
        {{"--rect", "1, 2,3,4", "f"}, "неверное значение «1, 2,3,4» у --rect"},
        {{"--rect", "1,2,3,4,5", "f"}, "неверное значение «1,2,3,4,5» у --rect"},
        {{"--rect", "0,0,65536,1", "f"}, "неверное значение «0,0,65536,1» у --rect"},
        {{"--frame", "5400*3600", "f"}, "неверное значение «5400*3600» у --frame"},
        {{"--frame", "0x10", "f"}, "неверное значение «0x10» у --frame"},
        {{"--frame", "10x", "f"}, "неверное значение «10x» у --frame"},
        {{"--turn", "90", "f"}, "неверное значение «90» у --turn: нужно cw, ccw или 180"},
        {{"--jobs", "0", "f"}, "неверное значение «0» у --jobs"},
        {{"--jobs", "2x", "f"}, "неверное значение «2x» у --jobs"},
        {{"--prefix", "a/b", "f"}, "неверное значение «a/b» у --prefix"},
        {{"--out", "", "f"}, "пустое имя папки у --out"},
        {{"--shard", "0/4", "f"}, "неверное значение «0/4» у --shard: нужно K/N — целые, K от 1 до N"},
        {{"--shard", "5/4", "f"}, "неверное значение «5/4» у --shard"},
        {{"--shard", "1/0", "f"}, "неверное значение «1/0» у --shard"},
        {{"--shard", "2", "f"}, "неверное значение «2» у --shard"},
        {{"--shard", "1/2/3", "f"}, "неверное значение «1/2/3» у --shard"},
        {{"--shard", "-1/4", "f"}, "неверное значение «-1/4» у --shard"},
        {{"--files-from", "", "f"}, "пустое имя файла у --files-from"},
        {{"--report", "", "f"}, "пустое имя файла у --report"},
        {{"--report"}, "у параметра --report нет значения"},
        {{"--skip-existing=yes", "f"}, "у параметра --skip-existing не бывает значения"},
        {{"-0", "f"}, "-0 бывает только с --files-from"},
        {{"--shard", "1/2"}, "не названо ни одного файла или папки"},
        {{"--bogus", "f"}, "неизвестный параметр «--bogus»"},
        {{"-h1", "f"}, "неизвестный параметр «-h1»"},
        {{"f", "--rect"}, "у параметра --rect нет значения"},
        {{"--mirror=1", "f"}, "у параметра --mirror не бывает значения"},
        {{"--rect", "1,1,1,1", "--frame", "2x2", "f"}, "--rect и --frame вместе не бывают"},
        {{"--centre", "--rect", "1,1,1,1", "f"}, "--centre бывает только при поиске кадра, не с --rect"},
        {{"--mirror"}, "не названо ни одного файла или папки"},
        {{}, "не названо ни одного файла или папки"},
    };
    for (const auto& c : cases) {
        const TTrimCommand command = Parse(c.Args);
        EXPECT_EQ(command.Action, TTrimAction::Refuse) << c.Error;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. It lets a message go on after the expected words, as the --turn and --shard ones
        // do with their hints.
        EXPECT_EQ(command.Error.rfind(c.Error, 0), 0u) << command.Error;
    }
}

TEST(TrimCommandLine, HelpAndVersionAnswerWhereTheyStand)
{
    // Parsing stops at --help, so the unknown option after it is not reached. With the two
    // swapped, the unknown option comes first and the command is refused.
    EXPECT_EQ(Parse({"--help", "--bogus"}).Action, TTrimAction::ShowHelp);
    EXPECT_EQ(Parse({"-h"}).Action, TTrimAction::ShowHelp);
    EXPECT_EQ(Parse({"--version"}).Action, TTrimAction::ShowVersion);
    EXPECT_EQ(Parse({"--bogus", "--help"}).Action, TTrimAction::Refuse);
    // After "--" even --help is a path, which makes this an ordinary run.
    EXPECT_EQ(Parse({"--", "--help"}).Action, TTrimAction::Run);
    // The number is built from the constant, so the help text cannot drift away from the status it
    // describes.
    EXPECT_NE(TrimHelpText().find(std::to_string(kTrimStoppedStatus) + " — остановлен сигналом SIGTERM"),
              std::string::npos);
}

}  // namespace
