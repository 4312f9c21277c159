/*
 * Turns the argument list into a TTrimCommand and holds the texts that go with it: help, version
 * and usage errors. ParseTrimCommandLine walks the arguments once and looks up each option name in
 * two tables, one for flags and one for options with a value, whose small functions write into the
 * shared TTrimOptions. The first error ends the walk and becomes a Refuse command with a Russian
 * text. Rules that involve several options are checked only after the walk, so the order of
 * options on the line does not matter to them. Files and folders are only collected here, without
 * looking at the disk.
 */
#include "TrimOptions.h"

#include <charconv>
#include <functional>
#include <map>
#include <string_view>

#include "StopSignal.h"

namespace {

// Both the check and the error text of --jobs use this, so the limit told to the user cannot drift
// from the one applied.
constexpr int kMostJobs = 256;

// A whole decimal number from min to max, nothing before or after it.
std::optional<std::int32_t> ParseNumber(std::string_view text, std::int32_t min, std::int32_t max)
{
    std::int32_t value = 0;
    // from_chars takes no leading space or plus sign and reports a number too big for 32 bits as
    // an error. It stops at the first character that does not fit, so "12a" gives 12 with `end` at
    // the "a"; comparing `end` with the end of the text is what refuses it. A minus sign is read,
    // and the range check then decides.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < min || value > max)
        return std::nullopt;
    return value;
}

// Cuts at each separator and keeps empty parts, so the number of parts is one more than the number
// of separators: "1,,3" gives "1", "" and "3", and an empty text gives one empty part. Callers can
// therefore check the shape by the count alone and leave empty parts to ParseNumber, which refuses
// them. The parts are views into `text` and must not outlive it.
std::vector<std::string_view> Split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos)
            return parts;
        // With the separator at the very end, `start` becomes the length of the text. That is
        // still a valid position for substr, and the last part comes out empty.
        start = at + 1;
    }
}

// The upper limit for widths and heights in --rect and --frame. Two such numbers added together
// still fit easily in 32 bits.
constexpr std::int32_t kMostPixels = 65535;

std::optional<TCropRect> ParseRect(std::string_view text)
{
    const std::vector<std::string_view> parts = Split(text, ',');
    if (parts.size() != 4)
        return std::nullopt;
    // The corner counts from 0, so its limit is one less than that of a size: a one-pixel
    // rectangle at 65534 still ends at 65535. Whether the rectangle lies inside a given image
    // cannot be decided here, as no file has been opened yet.
    const auto x = ParseNumber(parts[0], 0, kMostPixels - 1), y = ParseNumber(parts[1], 0, kMostPixels - 1);
    const auto w = ParseNumber(parts[2], 1, kMostPixels), h = ParseNumber(parts[3], 1, kMostPixels);
    if (!x || !y || !w || !h)
        return std::nullopt;
    return TCropRect{*x, *y, *w, *h};
}

std::optional<TPoint> ParseSize(std::string_view text)
{
    // Cuts at the first "x" of either case: "5400x3600" gives 5400 and 3600. A second "x" stays in
    // the height's text, where ParseNumber refuses it, and so is a missing number on either side.
    const std::size_t at = text.find_first_of("xX");
    if (at == std::string_view::npos)
        return std::nullopt;
    const auto w = ParseNumber(text.substr(0, at), 1, kMostPixels);
    const auto h = ParseNumber(text.substr(at + 1), 1, kMostPixels);
    if (!w || !h)
        return std::nullopt;
    return TPoint{*w, *h};
}

// The match is exact, with case and without synonyms; another spelling gives nullopt, which the
// --turn reader makes an error.
std::optional<TTransformType> ParseTurn(std::string_view text)
{
    if (text == "cw")
        return tt90CW;
    if (text == "ccw")
        return tt90CCW;
    if (text == "180")
        return tt180;
    return std::nullopt;
}

constexpr std::int32_t kMostShards = 1000000;

std::optional<TShard> ParseShard(std::string_view text)
{
    const std::vector<std::string_view> parts = Split(text, '/');
    if (parts.size() != 2)
        return std::nullopt;
    // The count is read first because it is the upper limit for the index: "3/8" is taken, "9/8"
    // is not. When the count is bad the index is not read at all, so one check of `index` covers
    // both.
    const auto count = ParseNumber(parts[1], 1, kMostShards);
    const auto index = count ? ParseNumber(parts[0], 1, *count) : std::nullopt;
    if (!index)
        return std::nullopt;
    return TShard{*index, *count};
}

using TValueReader = std::function<std::string(TTrimOptions&, const std::string&)>;
using TFlagSetter = std::function<void(TTrimOptions&)>;

// Builds the error of the readers below; `expected` is the Russian description of a good value and
// follows "нужно".
std::string Wrong(const std::string& option, const std::string& value, const std::string& expected)
{
    return "неверное значение «" + value + "» у " + option + ": нужно " + expected;
}

// Each reader returns an error text, empty when the value is taken.
const std::map<std::string, TValueReader, std::less<>>& ValueOptions()
{
    // Built on the first call and kept for the life of the program. A reader stores its value
    // before judging it, so after a failure the field may hold an empty or bad value; that does no
    // harm, because the parser then returns a Refuse command without these options. An option
    // given twice is read twice, and the later value wins.
    static const std::map<std::string, TValueReader, std::less<>> options = {
        {"--rect",
         [](TTrimOptions& o, const std::string& v) {
             o.Rect = ParseRect(v);
             return o.Rect ? std::string() : Wrong("--rect", v, "X,Y,Ш,В — целые, Ш и В не меньше 1");
         }},
        {"--frame",
         [](TTrimOptions& o, const std::string& v) {
             o.FrameSize = ParseSize(v);
             return o.FrameSize ? std::string() : Wrong("--frame", v, "ШxВ — целые не меньше 1, например 5400x3600");
         }},
        {"--turn",
         [](TTrimOptions& o, const std::string& v) {
             o.Turn = ParseTurn(v);
             return o.Turn ? std::string() : Wrong("--turn", v, "cw, ccw или 180");
         }},
        {"--out",
         [](TTrimOptions& o, const std::string& v) {
             // An empty name is refused because an empty OutputFolder already means "next to the
             // source"; "--out=" would otherwise be taken silently as no option at all.
             o.OutputFolder = v;
             return v.empty() ? std::string("пустое имя папки у --out") : std::string();
         }},
        {"--prefix",
         [](TTrimOptions& o, const std::string& v) {
             // The value becomes part of a file name, so a "/" in it would point the output to
             // another folder. An empty value is accepted and differs from leaving the option out:
             // it is stored as a set, empty prefix and replaces the one from the settings.
             o.Prefix = v;
             return v.find('/') == std::string::npos ? std::string() : Wrong("--prefix", v, "текст без «/»");
         }},
        {"--postfix",
         [](TTrimOptions& o, const std::string& v) {
             o.Postfix = v;
             return v.find('/') == std::string::npos ? std::string() : Wrong("--postfix", v, "текст без «/»");
         }},
        {"--jobs",
         [](TTrimOptions& o, const std::string& v) {
             const auto jobs = ParseNumber(v, 1, kMostJobs);
             // The 0 stored on failure would mean one job per core, but the error returned on the
             // next line keeps it from being used.
             o.Jobs = jobs.value_or(0);
             return jobs ? std::string() : Wrong("--jobs", v, "целое от 1 до " + std::to_string(kMostJobs));
         }},
        {"--files-from",
         [](TTrimOptions& o, const std::string& v) {
             o.FilesFrom = v;
             return v.empty() ? std::string("пустое имя файла у --files-from") : std::string();
         }},
        {"--shard",
         [](TTrimOptions& o, const std::string& v) {
             o.Shard = ParseShard(v);
             return o.Shard ? std::string() : Wrong("--shard", v, "K/N — целые, K от 1 до N, например 3/8");
         }},
        {"--report",
         [](TTrimOptions& o, const std::string& v) {
             // Empty is refused for the same reason as with --out: in ReportFile it stands for no
             // report.
             o.ReportFile = v;
             return v.empty() ? std::string("пустое имя файла у --report") : std::string();
         }},
    };
    return options;
}

const std::map<std::string, TFlagSetter, std::less<>>& FlagOptions()
{
    // A setter can only switch its field on, so repeating a flag changes nothing and no argument
    // switches one off again.
    static const std::map<std::string, TFlagSetter, std::less<>> options = {
        {"--centre", [](TTrimOptions& o) { o.Centre = true; }},
        {"--mirror", [](TTrimOptions& o) { o.Mirror = true; }},
        {"--invert", [](TTrimOptions& o) { o.Invert = true; }},
        {"--no-tags", [](TTrimOptions& o) { o.NoTags = true; }},
        {"--uncompressed", [](TTrimOptions& o) { o.Uncompressed = true; }},
        {"--dry-run", [](TTrimOptions& o) { o.DryRun = true; }},
        {"--skip-existing", [](TTrimOptions& o) { o.SkipExisting = true; }},
        {"-0", [](TTrimOptions& o) { o.NulSeparated = true; }},
    };
    return options;
}

// The options stay at their defaults: whatever was read before the error is dropped, so a caller
// should look at Error alone.
TTrimCommand Refuse(std::string error) { return {TTrimAction::Refuse, {}, std::move(error)}; }

// Rules between options, once all are read.
std::string CheckCombination(const TTrimOptions& o)
{
    // The checks run in this order and only the first broken rule is told. Giving neither --rect
    // nor --frame is allowed; JobOf then takes the frame size from the settings.
    if (o.Rect && o.FrameSize)
        return "--rect и --frame вместе не бывают";
    if (o.Centre && o.Rect)
        return "--centre бывает только при поиске кадра, не с --rect";
    if (o.NulSeparated && !o.FilesFrom)
        return "-0 бывает только с --files-from";
    // With --files-from the list may supply all the sources, so no path is needed on the command
    // line.
    if (o.Paths.empty() && !o.FilesFrom)
        return "не названо ни одного файла или папки";
    return {};
}

}  // namespace

TTrimCommand ParseTrimCommandLine(const std::vector<std::string>& arguments)
{
    TTrimCommand command;
    TTrimOptions& options = command.Options;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // The size test makes a lone "-" and an empty argument paths. After "--" this branch takes
        // everything, so files whose names begin with "-" can be given there.
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            options.Paths.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        // Returns at once: arguments after --help are not checked, while an error before it has
        // already ended the parse.
        if (argument == "--help" || argument == "-h")
            return {TTrimAction::ShowHelp, {}, {}};
        if (argument == "--version")
            return {TTrimAction::ShowVersion, {}, {}};

        // Only the first "=" divides, so "--prefix=a=b" gives the value "a=b". Without one,
        // `equals` is npos and substr returns the whole argument as the name.
        const std::size_t equals = argument.find('=');
        const std::string name = argument.substr(0, equals);
        // Flags are looked up first, and one written with "=" is refused rather than having its
        // value ignored: "--mirror=no" would otherwise switch mirroring on.
        if (const auto flag = FlagOptions().find(name); flag != FlagOptions().end()) {
            if (equals != std::string::npos)
                return Refuse("у параметра " + name + " не бывает значения");
            flag->second(options);
            continue;
        }
        const auto reader = ValueOptions().find(name);
        if (reader == ValueOptions().end())
            return Refuse("неизвестный параметр «" + argument + "»");
        std::string value;
        if (equals != std::string::npos) {
            // "--prefix=" ends here with an empty value, which is not the same as a missing one;
            // the reader decides whether empty is acceptable.
            value = argument.substr(equals + 1);
        } else {
            if (i + 1 >= arguments.size())
                return Refuse("у параметра " + name + " нет значения");
            // The next argument is taken as it stands, even when it begins with "-"; this is what
            // lets "--files-from -" work. Advancing `i` keeps the loop from reading the value
            // again as an option or a path.
            value = arguments[++i];
        }
        if (std::string error = reader->second(options, value); !error.empty())
            return Refuse(std::move(error));
    }
    if (std::string error = CheckCombination(options); !error.empty())
        return Refuse(std::move(error));
    return command;
}

std::string TrimHelpText()
{
    // The VELLORA_ names must be macros for string literals, since they are joined to their
    // neighbours while compiling. The text repeats facts kept elsewhere and must change with them:
    // the option tables above, the names in StatusName, the fields of ReportLine, the line printed
    // by TReporter and the exit statuses of RunTrim.
    return "Использование: vellora-trim [ПАРАМЕТРЫ] ФАЙЛ|ПАПКА…\n"
           "       vellora-trim [ПАРАМЕТРЫ] --files-from СПИСОК [ФАЙЛ|ПАПКА…]\n"
           "Обрезает 8- и 16-битные TIFF-файлы без окна, бит в бит, как окно Веллоры.\n"
           "Папка — это её TIFF-файлы (.tif, .tiff) по порядку имён; файлы с именами\n"
           "результатов (с приставкой и окончанием) в ней пропускаются.\n"
           "\n"
           "  --rect X,Y,Ш,В       вырезать этот прямоугольник (пиксели изображения после поворота)\n"
           "  --frame ШxВ          поставить рамку этого размера на каждый найденный кадр плёнки\n"
           "                       (на каждый кадр полоски); скан без кадра — сообщение и пропуск\n"
           "  --centre             с поиском кадра: если кадр не найден, рамка по центру\n"
           "  --turn cw|ccw|180    повернуть по часовой, против часовой или на 180°\n"
           "  --mirror             отразить слева направо\n"
           "  --invert             инвертировать цвета\n"
           "                       (сначала отражение, потом поворот; всё — до обрезки)\n"
           "  --out ПАПКА          папка результатов (по умолчанию — папка исходного файла,\n"
           "                       с приставкой и окончанием в имени)\n"
           "  --prefix ТЕКСТ       приставка имени (по умолчанию — из настроек окна)\n"
           "  --postfix ТЕКСТ      окончание имени перед .tif (по умолчанию — из настроек окна)\n"
           "  --no-tags            обрезать лишние теги\n"
           "  --uncompressed       сохранять без сжатия (по умолчанию — из настроек окна)\n"
           "  --jobs N             сколько файлов обрабатывать сразу (по умолчанию — по числу ядер)\n"
           "  --dry-run            сказать, что было бы записано, ничего не записывая\n"
           "  --files-from СПИСОК  взять ещё файлы и папки из СПИСКА, по одному в строке\n"
           "                       («-» — со стандартного ввода); пустые строки пропускаются\n"
           "  -0                   в СПИСКЕ имена разделены нулевым байтом, а не переводом строки\n"
           "  --shard K/N          обработать только K-ю из N частей (K от 1 до N): все файлы\n"
           "                       упорядочиваются по именам полных путей, и K-я часть — это\n"
           "                       файлы с номерами K, K+N, K+2N… Части не пересекаются и\n"
           "                       вместе дают всё, например --shard $SLURM_ARRAY_TASK_ID/N\n"
           "                       при --array=1-N\n"
           "  --report ФАЙЛ        дописывать в ФАЙЛ по строке JSON на каждый исходный файл\n"
           "                       (см. ниже); несколько запусков могут писать в один ФАЙЛ сразу\n"
           "  --skip-existing      пропустить исходный файл, все результаты которого уже есть,\n"
           "                       а у сделанного наполовину записать только недостающие\n"
           "  -h, --help           показать эту справку и выйти\n"
           "  --version            показать версию и выйти\n"
           "  --                   всё, что дальше, — имена файлов и папок\n"
           "\n"
           "Без --rect и --frame рамка из настроек окна ставится на найденные кадры плёнки.\n"
           "Кадр из скана с несколькими кадрами получает номер: имя-1.tif, имя-2.tif…\n"
           "Исходные файлы никогда не перезаписываются; файл результата появляется целиком\n"
           "или не появляется вовсе.\n"
           "\n"
           "На стандартный вывод — строка на каждый записанный файл:\n"
           "  <путь результата><Tab><X>,<Y>,<Ш>,<В>   (прямоугольник в исходном файле после поворота)\n"
           "\n"
           "Строка отчёта --report: {\"path\": исходный файл, \"status\": \"written\" (записан),\n"
           "\"skipped\" (все результаты уже были), \"no-frame\" (кадр не найден), \"refused\"\n"
           "(файл не читается как скан) или \"failed\" (запись не удалась), \"outputs\": [{\"path\",\n"
           "\"rect\": [X, Y, Ш, В], \"bytes\", \"existed\": true у бывшего раньше}], \"seconds\": секунды на файл,\n"
           "\"message\": сообщение, если оно есть}.\n"
           "\n"
           "Прерванный запуск (" VELLORA_STOP_AND_KILL "), начатый снова с теми же параметрами и\n"
           "--skip-existing, делает только оставшееся. По " VELLORA_STOP_REQUEST " новое не дописывается,\n"
           "временные файлы удаляются.\n"
           "\n"
           "Код выхода: 0 — всё записано (или уже было); 1 — какой-то файл отклонён, кадр\n"
           "не найден или запись не удалась (остальные записаны); 2 — ошибка в командной\n"
           "строке; 3 — остановлен " VELLORA_STOPPED_BY ".\n";
}

std::string TrimVersionText(const std::string& versionText) { return "vellora-trim " + versionText + "\n"; }

// RunTrim uses this too for a missing output folder, an unreadable list or a report that does not
// open, so those errors look the same as errors in the arguments.
std::string TrimUsageErrorText(const std::string& error)
{
    return "vellora-trim: " + error + "\nСправка: vellora-trim --help\n";
}
