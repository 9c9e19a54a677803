// The recording made from the virtual gloves (make_glove_recording) exported and read back with
// EDFlib's own reader: every row exact at its sample, the rows where their times say, the
// stretch without packets and the line's losses shown, the markers as annotations.
#include "EdfExport.h"
#include "EdfReadBack.h"
#include "ScratchDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>

namespace {

TEST(GloveRecordingEdf, ReadsBackWithEdflibWithEveryGapAndMarker) {
    rec::Recording r;
    std::string error;
    ASSERT_TRUE(rec::LoadRecording(GLOVE_RECORDING, &r, &error)) << error;
    uint64_t broken = 0;
    std::ifstream(GLOVE_RECORDING ".broken") >> broken;
    ScratchDir dir("velmara-edf");
    std::vector<edfx::ExportedFile> files;
    ASSERT_TRUE(edfx::ExportEdf(r, dir.File("glove-recording.csv"), {}, &files, &error)) << error;
    ASSERT_EQ(2u, files.size());

    std::map<int, std::vector<std::string>> markers; // by glove, as the rows carry them
    for (const rec::RecordedRow& row : r.rows)
        if (!row.marker.empty())
            markers[row.gloveId].push_back(row.marker);
    for (const edfx::ExportedFile& f : files) {
        SCOPED_TRACE(f.gloveId);
        exporttest::EdfContents edf;
        ASSERT_TRUE(exporttest::ReadEdf(f.path, &edf, &error)) << error;
        exporttest::ExpectFileMatches(r, f.gloveId, edf);

        edfx::Placement p;
        ASSERT_TRUE(edfx::PlaceSamples(r, f.gloveId, &p, &error)) << error;
        // Every row where its time says, gaps included (a second without packets would put
        // all rows after it a second early).
        double worst = 0;
        for (std::size_t k = 0; k < p.rows.size(); ++k) {
            const double csv = (r.rows[p.rows[k]].timeUs - p.startUs) * 1e-6;
            worst = std::max(worst, std::fabs(p.samples[k] / 576.0 - csv));
        }
        EXPECT_LT(worst, r.origin.empty() ? 0.25 : 0.005);

        // What the annotations say: the markers at their rows' samples, the gaps.
        std::vector<std::string> texts;
        double noPacketsS = 0, lostS = 0;
        for (const edf_annotation_struct& a : edf.annotations) {
            const std::string text = a.annotation;
            if (text == "BAD_gap no packets")
                noPacketsS += a.duration_l * 1e-7;
            else if (text == "BAD_gap lost on the line")
                lostS += a.duration_l * 1e-7;
            else if (text.rfind("BAD_", 0) != 0 && text.rfind("state ", 0) != 0)
                texts.push_back(text);
        }
        std::sort(texts.begin(), texts.end());
        std::vector<std::string> want = markers[f.gloveId];
        std::sort(want.begin(), want.end());
        EXPECT_EQ(want, texts);
        if (f.gloveId == 2) {
            EXPECT_GE(noPacketsS, 0.9); // stopped for a second
        }
        if (f.gloveId == 1 && !r.origin.empty()) {
            // The line model counts the broken packets as lost on the line.
            EXPECT_NEAR(double(broken), std::round(lostS * 576), 2);
        }
    }
}

} // namespace
