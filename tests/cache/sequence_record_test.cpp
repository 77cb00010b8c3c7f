/*
 * Checks the frame grids, the sequence record's text form and the seal check that compares records
 * with the frame files on disk. The plain tests work on values in memory: a grid is expanded to
 * its frames, and a record is formatted, parsed back, or altered as text and refused. The fixture
 * tests work in a temporary folder, where frames and records are written first, files may then be
 * changed or removed, and the check runs last. That check takes the list of frames present from
 * its caller, so a test lists the disk again after changing it.
 */
#include <filesystem>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "meshcache/sequence_record.h"
#include "testsupport/file_contents.h"
#include "testsupport/temp_folder.h"

namespace {

using meshcache::FrameGrid;
using meshcache::SequenceRecord;

// Walks the grid by index through count() and at(), so a wrong count shows up as a missing or
// extra frame in the comparison.
std::vector<std::int32_t> framesOf(const FrameGrid& grid)
{
    std::vector<std::int32_t> frames;
    for (std::int64_t i = 0; i < grid.count(); ++i)
        frames.push_back(grid.at(i));
    return frames;
}

TEST(SequenceRecord, AGridHoldsEveryStepAndTheLastFrame)
{
    struct Case {
        FrameGrid grid;
        std::vector<std::int32_t> frames;
    };
    // The last frame belongs to the grid even when no step lands on it: 1-10 by 4 steps to 1, 5, 9
    // and then adds 10, while 1-9 by 4 already ends on 9 and must not repeat it. The final row
    // spans 4294967295 frames, more than 32 bits with a sign can hold, and its step is wider than
    // that span, so just the two ends remain.
    const Case cases[] = {
        {{1, 5, 1}, {1, 2, 3, 4, 5}},
        {{1, 10, 4}, {1, 5, 9, 10}},
        {{1, 9, 4}, {1, 5, 9}},
        {{-5, -3, 2}, {-5, -3}},
        {{7, 7, 3}, {7}},
        {{INT32_MIN, INT32_MAX, std::int64_t{1} << 32}, {INT32_MIN, INT32_MAX}},
    };
    for (const Case& c : cases) {
        const std::vector<std::int32_t> frames = framesOf(c.grid);
        EXPECT_EQ(frames, c.frames) << c.grid.first << "-" << c.grid.last << "x" << c.grid.step;
        // indexOf must undo at(), also for a last frame that lies off the step: in 1-10 by 4,
        // frame 10 has index 3.
        for (std::size_t i = 0; i < frames.size(); ++i) {
            EXPECT_TRUE(c.grid.contains(frames[i]));
            EXPECT_EQ(c.grid.indexOf(frames[i]), static_cast<std::int64_t>(i));
        }
    }
    // Frame 6 falls between the steps 5 and 9, and 11 lies past the end. The inner parentheses
    // keep the macro from splitting the braces at their commas.
    EXPECT_FALSE((FrameGrid{1, 10, 4}.contains(6)));
    EXPECT_FALSE((FrameGrid{1, 10, 4}.contains(11)));
}

TEST(SequenceRecord, AChunkTakesTheWholeRangesFramesBetweenItsEnds)
{
    struct Case {
        FrameGrid whole;
        std::int32_t from, to;
        bool any;
        // Left empty with `any` true, the row checks only that a part was found; the long 51-100
        // range is counted separately below.
        std::vector<std::int32_t> frames;
    };
    // A part keeps the whole range's frames and does not start a new grid at `from`. The whole
    // 1-10 by 4 holds 1, 5, 9, 10, so 2-10 gives 5, 9, 10 and not 2, 6, 10. Asking for 6-8 hits no
    // frame and returns false, and 1-6 ends at 5.
    const Case cases[] = {
        {{1, 100, 1}, 51, 100, true, {}}, {{1, 10, 4}, 2, 10, true, {5, 9, 10}}, {{1, 10, 4}, 6, 8, false, {}},
        {{1, 10, 4}, 10, 10, true, {10}}, {{1, 10, 4}, 1, 6, true, {1, 5}},      {{-10, 10, 5}, -7, 3, true, {-5, 0}},
    };
    for (const Case& c : cases) {
        FrameGrid part;
        ASSERT_EQ(meshcache::gridPart(c.whole, c.from, c.to, part), c.any) << c.from << "-" << c.to;
        if (!c.any || c.frames.empty())
            continue;
        EXPECT_EQ(framesOf(part), c.frames) << c.from << "-" << c.to;
    }
    FrameGrid part;
    ASSERT_TRUE(meshcache::gridPart(FrameGrid{1, 100, 1}, 51, 100, part));
    // Both ends count: 100 - 51 + 1 = 50.
    EXPECT_EQ(part.count(), 50);
}

// The refusal test edits the text made from this record, so its search strings depend on these
// values. The part 5-10 by 4 holds 5, 9 and 10, and since the record is sealed, all three must be
// listed.
SequenceRecord sampleRecord()
{
    SequenceRecord record;
    record.range = FrameGrid{1, 10, 4};
    record.part = FrameGrid{5, 10, 4};
    record.sealed = true;
    // The last size is 2 to the power 32, which would be lost if a size passed through 32 bits on
    // the way.
    record.frames = {
        {5, 116, "00112233445566ff"}, {9, 120, "0123456789abcdef"}, {10, 4294967296ull, "ffffffffffffffff"}};
    // The quotes and the line break have to be escaped in the JSON text and restored on reading.
    record.tool = "mcf \"from-obj\"\n";
    record.version = "1.2.5";
    record.written = "2027-01-02T03:04:05.678Z";
    return record;
}

TEST(SequenceRecord, ReadsBackWhatItWrites)
{
    SequenceRecord record = sampleRecord();
    SequenceRecord back;
    std::string error;
    ASSERT_TRUE(meshcache::parseSequenceRecord(meshcache::formatSequenceRecord(record), back, error)) << error;
    EXPECT_EQ(back.range.first, 1);
    EXPECT_EQ(back.range.last, 10);
    EXPECT_EQ(back.range.step, 4);
    EXPECT_EQ(back.part.first, 5);
    EXPECT_TRUE(back.sealed);
    ASSERT_EQ(back.frames.size(), 3u);
    EXPECT_EQ(back.frames[2].size, 4294967296ull);
    EXPECT_EQ(back.frames[1].hash, "0123456789abcdef");
    EXPECT_EQ(back.tool, record.tool);
    EXPECT_EQ(back.written, record.written);
    EXPECT_EQ(meshcache::recordFileName("out/r", record), "out/r.5-10.mcfseq");
    // A part equal to the whole range drops the frame numbers from the file name.
    record.part = record.range;
    EXPECT_EQ(meshcache::recordFileName("out/r", record), "out/r.mcfseq");
}

TEST(SequenceRecord, TheTimeIsTheCalendarsUtcTime)
{
    // Taken again when a second turned over between the two readings.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Both clock readings must fall in the same second; otherwise the record's time may belong
        // to either one and could not be compared.
        const std::time_t before = std::time(nullptr);
        const std::string written = meshcache::recordTimeNow();
        if (std::time(nullptr) != before)
            continue;
        char expected[32];
        std::strftime(expected, sizeof expected, "%Y-%m-%dT%H:%M:%S.", std::gmtime(&before));
        // Date, "T", time and dot take 20 characters, followed by three digits of milliseconds and
        // "Z". The milliseconds cannot be predicted, so only the first 20 are compared.
        ASSERT_EQ(written.size(), 24u) << written;
        EXPECT_EQ(written.substr(0, 20), expected);
        EXPECT_EQ(written.back(), 'Z');
        return;
    }
    FAIL() << "the clock kept turning over";
}

TEST(SequenceRecord, RefusesWhatIsNotARecordOfItsOwnPart)
{
    const std::string good = meshcache::formatSequenceRecord(sampleRecord());
    // Changes the first match only. The range and the part share the text for their last frame and
    // step, and altering either one makes the steps differ. The expectation catches a search
    // string that no longer occurs in the record, which would otherwise leave the good text
    // untouched.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    // Each edit is meant to break one rule. Turning frame 9 into 10 gives 5, 10, 10, so a repeated
    // frame counts as out of order. Starting the range at -67108863 keeps 5 and 9 on the grid,
    // since 5 + 67108863 = 67108868 divides by 4; what is left to refuse is the length, 16777220
    // frames.
    const struct {
        const char* why;
        std::string text;
    } cases[] = {
        {"not JSON", good.substr(0, good.size() / 2)},
        {"another format", replaced("mcf-sequence/1", "mcf-sequence/2")},
        {"part off the grid", replaced("\"part\": {\"first\": 5", "\"part\": {\"first\": 6")},
        {"part of another step", replaced("\"last\": 10, \"step\": 4}", "\"last\": 10, \"step\": 2}")},
        {"frame off the part", replaced("{\"frame\": 9", "{\"frame\": 8")},
        {"frames out of order", replaced("{\"frame\": 9", "{\"frame\": 10")},
        {"sealed without every frame",
         replaced(",\n    {\"frame\": 10, \"size\": 4294967296, \"hash\": \"ffffffffffffffff\"}", "")},
        {"short hash", replaced("0123456789abcdef", "0123")},
        {"negative size", replaced("\"size\": 120", "\"size\": -120")},
        {"size as text", replaced("\"size\": 120", "\"size\": \"120\"")},
        {"another hash", replaced("xxh3-64", "md5")},
        {"a range too long to walk", replaced("\"range\": {\"first\": 1", "\"range\": {\"first\": -67108863")},
        {"no writer", replaced("\"writer\"", "\"author\"")},
    };
    for (const auto& c : cases) {
        SequenceRecord record;
        std::string error;
        EXPECT_FALSE(meshcache::parseSequenceRecord(c.text, record, error)) << c.why;
        // A refusal must also come with a reason.
        EXPECT_FALSE(error.empty()) << c.why;
    }
}

class SealTest : public ::testing::Test {
protected:
    testsupport::TempFolder folder_{"meshcache_seal_"};
    // Built from folder_, which therefore has to stay declared before it: members are initialised
    // in the order of their declaration.
    std::string prefix_ = folder_.path("r");

    std::string frameName(std::int32_t frame) const { return prefix_ + "." + std::to_string(frame) + ".mcf"; }
    void writeFrame(std::int32_t frame, const std::string& text) const
    {
        testsupport::writeFile(frameName(frame), std::vector<unsigned char>(text.begin(), text.end()));
    }
    // Writes the frames of `part` and its record, as a run would.
    void writePart(const FrameGrid& whole, const FrameGrid& part, bool sealed, const std::string& written) const
    {
        SequenceRecord record;
        record.range = whole;
        record.part = part;
        record.sealed = sealed;
        record.tool = "test";
        record.written = written;
        for (std::int64_t i = 0; i < part.count(); ++i) {
            writeFrame(part.at(i), "frame " + std::to_string(part.at(i)));
            meshcache::RecordedFrame frame;
            std::string error;
            // The ASSERT macros return from this function, so it must stay void. The frame's
            // number is set after the hashing, from the grid.
            ASSERT_TRUE(meshcache::hashFrameFile(frameName(part.at(i)), frame, error)) << error;
            frame.frame = part.at(i);
            // An unsealed part lists just its first two frames although the files of all are
            // written, like a run that stopped before its record caught up.
            if (sealed || i < 2)
                record.frames.push_back(frame);
        }
        ASSERT_TRUE(meshcache::writeSequenceRecord(prefix_, record).ok());
    }
    // Gives the frames that have a file, in rising order, as the list the seal check takes.
    std::vector<std::int32_t> onDisk(std::int32_t first, std::int32_t last) const
    {
        std::vector<std::int32_t> frames;
        for (std::int32_t f = first; f <= last; ++f) {
            if (std::filesystem::exists(frameName(f)))
                frames.push_back(f);
        }
        return frames;
    }
};

TEST_F(SealTest, PartsJoinAndTheFramesNoPartCoversAreNamed)
{
    const FrameGrid whole{1, 30, 1};
    writePart(whole, FrameGrid{1, 10, 1}, true, "2027-01-01T00:00:01.000Z");
    writePart(whole, FrameGrid{21, 30, 1}, true, "2027-01-01T00:00:02.000Z");
    meshcache::SealCheck check = meshcache::checkSequenceSeal(prefix_, onDisk(1, 30));
    ASSERT_TRUE(check.recorded);
    // The two questions are separate: sealed() asks whether the records cover the whole range,
    // matches() whether the recorded frames are still as written. Here 11-20 is covered by no
    // part, yet nothing recorded is lost or changed.
    EXPECT_FALSE(check.sealed());
    EXPECT_TRUE(check.matches());
    EXPECT_EQ(check.meant, 30);
    EXPECT_EQ(check.present, 20);
    ASSERT_EQ(check.unrecorded.size(), 1u);
    EXPECT_EQ(check.unrecorded[0].first, 11);
    EXPECT_EQ(check.unrecorded[0].last, 20);

    writePart(whole, FrameGrid{11, 20, 1}, true, "2027-01-01T00:00:03.000Z");
    check = meshcache::checkSequenceSeal(prefix_, onDisk(1, 30));
    EXPECT_TRUE(check.sealed());
    EXPECT_TRUE(check.matches());
    EXPECT_EQ(check.present, 30);

    // Same size, other bytes; and a frame gone.
    writeFrame(17, "frame 71");
    std::filesystem::remove(frameName(3));
    // Both texts of frame 17 are 8 bytes long, so only its hash can give it away. The records were
    // not touched, which is why the sequence still counts as sealed.
    check = meshcache::checkSequenceSeal(prefix_, onDisk(1, 30));
    EXPECT_TRUE(check.sealed());
    EXPECT_EQ(check.changed, std::vector<std::int32_t>{17});
    EXPECT_EQ(check.lost, std::vector<std::int32_t>{3});
}

TEST_F(SealTest, AnUnsealedRunSaysWhereItStoppedAndTheNewestPartSpeaksForOverlaps)
{
    const FrameGrid whole{1, 10, 1};
    writePart(whole, whole, true, "2027-01-01T00:00:01.000Z");
    // A later run of frames 6-10 that did not finish: it lists 6 and 7 only.
    writePart(whole, FrameGrid{6, 10, 1}, false, "2027-01-01T00:00:02.000Z");
    // Leaves 6, 7 and 8 of the open part on disk. Its record lists just 6 and 7, so the expected 3
    // present and stop after 8 must come from the files.
    std::filesystem::remove(frameName(9));
    std::filesystem::remove(frameName(10));
    const meshcache::SealCheck check = meshcache::checkSequenceSeal(prefix_, onDisk(1, 10));
    EXPECT_FALSE(check.sealed());
    EXPECT_TRUE(check.lost.empty()) << "frames 9 and 10 belong to the newer, open run";
    ASSERT_EQ(check.open.size(), 1u);
    EXPECT_EQ(check.open[0].present, 3);
    EXPECT_EQ(check.open[0].stoppedAfter, 8);

    const std::vector<meshcache::RecordFile> records = meshcache::readSequenceRecords(prefix_);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_NE(meshcache::recordedFrame(records, 2), nullptr);
    EXPECT_NE(meshcache::recordedFrame(records, 7), nullptr);
    // The older sealed record does list frame 8, but the newer part covers it and there is no
    // falling back.
    EXPECT_EQ(meshcache::recordedFrame(records, 8), nullptr) << "the open run had not listed it";

    // The whole range's own record is passed as the third argument and is not among those removed.
    EXPECT_EQ(meshcache::removeCoveredRecords(prefix_, whole, prefix_ + ".mcfseq"),
              std::vector<std::string>{prefix_ + ".6-10.mcfseq"});
}

TEST_F(SealTest, OtherFilesBesideThePrefixAreNotItsRecords)
{
    const FrameGrid whole{1, 2, 1};
    writePart(whole, whole, true, "2027-01-01T00:00:01.000Z");
    for (const char* name : {"r.left.mcfseq", "rr.mcfseq", "r.mcfseq.tmp", "r.1-2.mcfseq.bak"})
        testsupport::writeFile(folder_.path(name), std::vector<unsigned char>{'{', '}'});
    // This name has the form of a part's record, so it is listed, but its content is no record and
    // `read` stays false.
    testsupport::writeFile(folder_.path("r.3-4.mcfseq"), std::vector<unsigned char>{'{', '}'});
    const std::vector<meshcache::RecordFile> records = meshcache::readSequenceRecords(prefix_);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].path, prefix_ + ".3-4.mcfseq");
    EXPECT_FALSE(records[0].read);
    EXPECT_TRUE(records[1].read);
    const meshcache::SealCheck check = meshcache::checkSequenceSeal(prefix_, onDisk(1, 2));
    // An unreadable record is reported without undoing the seal that the readable one gives.
    EXPECT_TRUE(check.sealed());
    EXPECT_EQ(check.unreadable.size(), 1u);
}

}  // namespace
