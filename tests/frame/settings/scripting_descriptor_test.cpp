// Recording and replaying the settings through a host's descriptor suite (an
// in-memory stand-in): what is recorded, in which order and form, what a
// replay restores, and what it refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "frame/globals.h"
#include "frame/base/result_codes.h"
#include "frame/settings/scripting.h"
#include "frame/settings/scripting_sanitize.h"
#include "frame/settings/settings_defaults.h"
#include "scripting_fake_suite.h"

namespace {

using namespace fake_suite;

// Unpacks a FourCC high byte first, so a failed comparison prints the four characters, for example
// "0015", instead of one large number.
std::string Text(FourCC c) { return std::string{char(c >> 24), char(c >> 16), char(c >> 8), char(c)}; }

// SetUp points the FilterRecord's parameters, descriptor parameters and handle procs at this
// fixture's own members, and g->filterRecord at fr, so the functions under test reach params only
// through fr; the shared state S() is reset in both SetUp and TearDown.
class ScriptingDescriptor : public ::testing::Test {
 protected:
  void SetUp() override {
    // This clears the stored descriptors and the disposed, opened and close-error counters left by
    // an earlier test.
    S() = State{};
    SetDefaultSettings(&params);
    params.settingsVersion = kSettingsVersionCurrent;
    reads = ReadProcs();
    writes = WriteProcs();
    handles = HandleSuite();
    dp.descriptorParametersVersion = 0;
    dp.readDescriptorProcs = &reads;
    dp.writeDescriptorProcs = &writes;
    // fr.parameters holds the address of a char pointer to params, so the code under test reaches
    // the record through two levels of indirection.
    fr.parameters = &paramsPtr;
    // Some host signatures turn reading off (see the PSP8/PSP9 test); the default signature here
    // is one that does read.
    fr.hostSig = MakeFourCC("8BIM");
    fr.descriptorParameters = &dp;
    fr.handleProcs = &handles;
    g->filterRecord = &fr;
  }
  void TearDown() override {
    // Descriptors still held in the store at the end of a test are disposed here, before the state
    // is cleared.
    for (auto& [h, entries] : S().stored) DisposeHandle(h);
    S() = State{};
  }
  // Searches only the entries stored under the current dp.descriptor, so it sees what the latest
  // write recorded; it returns nullptr when the key is absent.
  const Entry* Recorded(const char (&key)[5]) {
    for (const Entry& e : S().stored[dp.descriptor])
      if (e.key == MakeFourCC(key)) return &e;
    return nullptr;
  }

  TParameters params{};
  char* paramsPtr = reinterpret_cast<char*>(&params);
  ReadDescriptorProcs reads{};
  WriteDescriptorProcs writes{};
  HandleProcs handles{};
  PIDescriptorParameters dp{};
  FilterRecord fr{};
  std::unique_ptr<Globals> g = std::make_unique<Globals>();
};

// Every stored field away from its default, within its range.
void SetEveryStoredField(TParameters* p) {
  p->colorA[0] = 0x1212, p->colorA[1] = 0x3434, p->colorA[2] = 0x5656;
  p->colorB[0] = 0xABAB, p->colorB[1] = 0xCDCD, p->colorB[2] = 0xEFEF;
  p->inputMode = 17;
  p->twirlXInt = 10, p->twirlSpinInt = -20, p->twirlYInt = 30;
  p->outputMode = 1043;
  p->mirrorInput = 1, p->hqprFlag = 1;
  p->tabSizeInt = 40, p->viewAngleInt = 100, p->sharpeningInt = 60;
  p->glueMode = 62;
  p->falseColors = 1;
  p->brickLayers = 50, p->brickWritePlan = 0, p->brickWriteStats = 0, p->brickWriteLDraw = 1;
  p->brickDither = 1, p->brickPalette = 0xABC, p->brickPlates = 1;
  p->cubeFaceSize = 512, p->facesExportSize = 1000;
  p->transparentVoid = 0, p->edgesOn = 1, p->anamorphic = 1, p->gaussianKernel = 1, p->tissotOn = 1;
  p->graticule = 7;
  p->previewQuality = 3;
  // These fractions are exact in binary, so the float-to-double-to-float trip compares with plain
  // equality; 77.25, for example, comes back as exactly 77.25.
  p->twirlX = 10.5f, p->twirlY = -30.25f, p->twirlSpin = 170.5f;
  p->viewAngle = 99.5f, p->tabSize = 12.5f, p->sharpening = 77.25f;
}

// Streams the field's name with any failure, so the long list below shows which field differs.
#define EXPECT_FIELD(f) EXPECT_EQ(params.f, want.f) << #f

// Records a record in which every field differs from its default, checks the descriptor's order
// and forms, then replays it over defaults that carry an old version.
TEST_F(ScriptingDescriptor, RecordThenReplayReproducesEveryStoredField) {
  SetEveryStoredField(&params);
  const TParameters want = params;
  dp.recordInfo = 1;
  // A successful write returns 0 and leaves the new descriptor handle in dp.descriptor, which is
  // where Recorded looks.
  EXPECT_EQ(WriteScriptParams_zor(g.get()), 0);
  ASSERT_NE(dp.descriptor, nullptr);
  EXPECT_EQ(dp.recordInfo, 0);  // the dialog is optional when replayed

  // Every key of the list but '0015', in the list's order, each in its form.
  const std::vector<Entry>& recorded = S().stored[dp.descriptor];
  // The expected order is kScriptKeyList with '0015' removed; a '0015' entry in a replayed
  // descriptor is also ignored (see UnknownCodesAndWrongTypesKeepTheDefault).
  std::vector<DescriptorKeyID> expectedOrder;
  for (int i = 0; i < kScriptKeyListLength; ++i)
    if (kScriptKeyList[i] != MakeFourCC("0015")) expectedOrder.push_back(kScriptKeyList[i]);
  ASSERT_EQ(recorded.size(), expectedOrder.size());
  for (size_t i = 0; i < recorded.size(); ++i) EXPECT_EQ(Text(recorded[i].key), Text(expectedOrder[i])) << i;
  EXPECT_EQ(Recorded("Vers")->i, 47);
  // Key '0004' carries colorB[0] as its high byte only: 0xABAB is recorded as 0xAB.
  EXPECT_EQ(Recorded("0004")->i, 0xAB);
  // An output mode that has a code is written as an enumerated value of type 'Foty'; modes without
  // a code are written as integers (see the variant-mode test).
  EXPECT_EQ(Recorded("Foky")->type, kTypeEnumerated);
  EXPECT_EQ(Text(Recorded("Foky")->enumType), "Foty");
  EXPECT_EQ(Text(Recorded("Foky")->enumCode), "Fp##");
  EXPECT_EQ(Text(Recorded("Fiky")->enumCode), "Fi18");
  EXPECT_EQ(Text(Recorded("GLUE")->enumCode), "GL62");
  EXPECT_EQ(Text(Recorded("Fgky")->enumCode), "Fgr7");
  EXPECT_EQ(Recorded("hqpr")->type, kTypeInteger);
  EXPECT_EQ(Recorded("0011")->type, kTypeBoolean);
  EXPECT_EQ(Recorded("0032")->i, 3);
  EXPECT_EQ(Recorded("0039")->type, kTypeFloat);
  // 77.25 survives the widening to double exactly, so exact equality is correct here.
  EXPECT_EQ(Recorded("0039")->f, 77.25);

  // Replay over other settings.
  SetDefaultSettings(&params);
  // A stale version proves that replay writes the recorded 'Vers' (47) into the record.
  params.settingsVersion = 3;
  // playInfo 0 asks for no dialog; TheHostDecidesWhetherTheDialogShows shows that this sets
  // showDialog to 0.
  dp.playInfo = 0;
  EXPECT_TRUE(ScriptingParamsAreComing(g.get()));
  // Kept so the test can check, after the read, that this handle and no other was disposed.
  const Handle recordedHandle = dp.descriptor;
  EXPECT_EQ(ReadScriptParams_zor(g.get()), 0);
  EXPECT_EQ(g->result, kOK);
  EXPECT_EQ(params.settingsVersion, 47);
  // The colours were set as a byte repeated twice (0x1212), so recording the high byte and
  // widening it again by repetition gives back the same 16-bit value.
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(params.colorA[c], want.colorA[c]);
    EXPECT_EQ(params.colorB[c], want.colorB[c]);
  }
  EXPECT_FIELD(inputMode);
  EXPECT_FIELD(twirlXInt);
  EXPECT_FIELD(twirlSpinInt);
  EXPECT_FIELD(outputMode);
  EXPECT_FIELD(mirrorInput);
  EXPECT_FIELD(hqprFlag);
  EXPECT_FIELD(twirlYInt);
  EXPECT_FIELD(tabSizeInt);
  EXPECT_FIELD(viewAngleInt);
  EXPECT_FIELD(glueMode);
  EXPECT_FIELD(falseColors);
  EXPECT_FIELD(brickLayers);
  EXPECT_FIELD(brickWritePlan);
  EXPECT_FIELD(brickWriteStats);
  EXPECT_FIELD(cubeFaceSize);
  EXPECT_FIELD(brickWriteLDraw);
  EXPECT_FIELD(brickDither);
  EXPECT_FIELD(brickPalette);
  EXPECT_FIELD(brickPlates);
  EXPECT_FIELD(facesExportSize);
  EXPECT_FIELD(sharpeningInt);
  EXPECT_FIELD(transparentVoid);
  EXPECT_FIELD(edgesOn);
  EXPECT_FIELD(anamorphic);
  EXPECT_FIELD(gaussianKernel);
  EXPECT_FIELD(graticule);
  EXPECT_FIELD(tissotOn);
  EXPECT_FIELD(twirlX);
  EXPECT_FIELD(twirlY);
  EXPECT_FIELD(twirlSpin);
  EXPECT_FIELD(viewAngle);
  EXPECT_FIELD(tabSize);
  EXPECT_FIELD(sharpening);
  // Recorded, never replayed.
  EXPECT_EQ(params.previewQuality, 2);
  // The replayed descriptor is used up.
  EXPECT_EQ(dp.descriptor, nullptr);
  // Exactly one disposal, of the replayed handle, and no reader left open, so the read both
  // consumed the descriptor and closed it.
  ASSERT_EQ(S().disposed.size(), 1u);
  EXPECT_EQ(S().disposed[0], recordedHandle);
  EXPECT_EQ(S().readersOpen, 0);
}

// 0xABCD is recorded as its high byte 0xAB, which is 171; replay repeats that byte, giving 0xABAB,
// so the low byte 0xCD is lost.
TEST_F(ScriptingDescriptor, ColoursTravelAsTheirHighByte) {
  params.colorA[0] = 0xABCD;
  WriteScriptParams_zor(g.get());
  EXPECT_EQ(Recorded("0001")->i, 171);
  ReadScriptParams_zor(g.get());
  EXPECT_EQ(params.colorA[0], 0xABAB);
}

// For these signatures the probe says no, the read returns 0 without opening a reader, outputMode
// keeps its default of 1, and the descriptor is left where it was.
TEST_F(ScriptingDescriptor, HostsThatAreNeverReadAreNeverRead) {
  for (const char* sig : {"PSP8", "PSP9"}) {
    SCOPED_TRACE(sig);
    // Reset on each pass so that the count belongs to one signature only.
    S().readersOpened = 0;
    // MakeFourCC takes a reference to a five-char array (four letters and the terminator), so the
    // const char* is cast back to that array type.
    fr.hostSig = MakeFourCC(*reinterpret_cast<const char(*)[5]>(sig));
    dp.descriptor = MakeDescriptor({EnumEntry("Foky", "Foty", "Fo70")});
    dp.playInfo = 1;
    EXPECT_FALSE(ScriptingParamsAreComing(g.get()));
    EXPECT_EQ(ReadScriptParams_zor(g.get()), 0);
    EXPECT_EQ(S().readersOpened, 0);
    EXPECT_EQ(params.outputMode, 1);
    EXPECT_NE(dp.descriptor, nullptr);
  }
}

// 'Vers' 46 is older than the current version: with no float keys delivered, twirlX is filled from
// its integer twin (30 becomes 30.0), and viewAngle is filled from its default twin, giving 120.
TEST_F(ScriptingDescriptor, AnOldDescriptorFillsTheFloatsFromTheirTwins) {
  dp.descriptor = MakeDescriptor({IntEntry("Vers", 46), IntEntry("0008", 30)});
  // Set to a non-default value first, so the check below proves the read reset it rather than
  // leaving it untouched.
  params.outputMode = 77;  // replay starts from the defaults
  EXPECT_EQ(ReadScriptParams_zor(g.get()), 0);
  EXPECT_EQ(g->result, kOK);  // missing keys are no error
  TParameters want{};
  SetDefaultSettings(&want);
  EXPECT_EQ(params.outputMode, want.outputMode);
  EXPECT_EQ(params.twirlXInt, 30);
  EXPECT_EQ(params.twirlX, 30.0f);
  EXPECT_EQ(params.viewAngle, 120.0f);
  EXPECT_EQ(params.settingsVersion, 46);
}

TEST_F(ScriptingDescriptor, ExplicitFloatsSurviveADescriptorWithoutVersion) {
  // No 'Vers': the record's own version (0 in a fresh record) counts, which
  // is old, but a float that was delivered is not replaced by its twin.
  params.settingsVersion = 0;
  // viewAngle and twirlY arrive as floats and are kept; twirlX and sharpening arrive with no
  // float, so they are taken from their twins, and both end at 30.0.
  dp.descriptor = MakeDescriptor({FloatEntry("0037", 99.5), IntEntry("0008", 30), IntEntry("0012", 15),
                                  FloatEntry("0035", -12.5)});
  ReadScriptParams_zor(g.get());
  EXPECT_EQ(params.viewAngle, 99.5f);
  EXPECT_EQ(params.twirlY, -12.5f);
  EXPECT_EQ(params.twirlX, 30.0f);
  EXPECT_EQ(params.sharpening, 30.0f);
}

// Each bad entry is skipped and its field keeps its default: an unknown code, an integer where an
// enumerated value is expected, a float where an integer is expected, an unknown key, '0015' and
// the record-only '0032'; 'GL07' is a valid code and gives glueMode 7.
TEST_F(ScriptingDescriptor, UnknownCodesAndWrongTypesKeepTheDefault) {
  dp.descriptor = MakeDescriptor({
      IntEntry("Vers", 47),
      EnumEntry("Foky", "Foty", "Fo34"),  // not a code
      IntEntry("Fiky", 5),                // not an enumerated value
      EnumEntry("GLUE", "GLty", "GL07"),
      FloatEntry("0008", 4.0),            // not an integer
      BoolEntry("hqpr", true),
      IntEntry("0011", 1),                // an integer read as a boolean
      IntEntry("Zzzz", 9),                // not ours
      IntEntry("0015", 9),
      IntEntry("0032", 1),                // recorded only
  });
  // Both modes start at 33, so finding 1 afterwards proves the read started from the defaults and
  // did not keep the earlier values.
  params.outputMode = params.inputMode = 33;
  ReadScriptParams_zor(g.get());
  EXPECT_EQ(params.outputMode, 1);
  EXPECT_EQ(params.inputMode, 1);
  EXPECT_EQ(params.glueMode, 7);
  EXPECT_EQ(params.twirlXInt, 0);
  EXPECT_EQ(params.hqprFlag, 1);
  EXPECT_EQ(params.mirrorInput, 1);
  EXPECT_EQ(params.previewQuality, 2);
}

TEST_F(ScriptingDescriptor, OutOfRangeValuesGoBackToTheirDefaults) {
  // A colour byte is clamped (300 gives 255, widened to 0xFFFF; -4 gives 0), while every other
  // out-of-range value falls back to its default: 1000 layers to 20, face size 1 to 256, 40000 to
  // 500, -5 to 120, NaN, 1e300 and -200 to 0, and 500 to 120.
  dp.descriptor = MakeDescriptor({
      IntEntry("Vers", 47),
      IntEntry("0001", 300),        // colour byte past 255: clamped
      IntEntry("0002", -4),
      IntEntry("0018", 1000),       // brick layers
      IntEntry("0021", 1),          // cube face size
      IntEntry("0026", 40000),      // faces export size
      IntEntry("0014", -5),         // view angle twin
      FloatEntry("0034", NAN),      // twirl X
      FloatEntry("0036", 1e300),    // twirl spin, beyond single precision
      FloatEntry("0035", -200.0),   // twirl Y
      FloatEntry("0037", 500.0),    // view angle
      FloatEntry("0039", 55.5),     // sharpening, fine
  });
  ReadScriptParams_zor(g.get());
  EXPECT_EQ(params.colorA[0], 0xFFFF);
  EXPECT_EQ(params.colorA[1], 0);
  EXPECT_EQ(params.brickLayers, 20);
  EXPECT_EQ(params.cubeFaceSize, 256);
  EXPECT_EQ(params.facesExportSize, 500);
  EXPECT_EQ(params.viewAngleInt, 120);
  EXPECT_EQ(params.twirlX, 0.0f);
  EXPECT_EQ(params.twirlSpin, 0.0f);
  EXPECT_EQ(params.twirlY, 0.0f);
  EXPECT_EQ(params.viewAngle, 120.0f);
  EXPECT_EQ(params.sharpening, 55.5f);
}

// Each case spoils one field of the defaults and checks that the sanitiser put it back, or left it
// alone when it is valid; twirl X 90 is kept and 91 is not, so 90 is an inclusive bound.
TEST_F(ScriptingDescriptor, SanitiserPutsModesQualitiesSizesAndAnglesBack) {
  TParameters want{};
  SetDefaultSettings(&want);
  const struct {
    const char* name;
    void (*spoil)(TParameters*);
    bool (*restored)(const TParameters&, const TParameters&);
  } cases[] = {
      {"input mode 0", [](TParameters* p) { p->inputMode = 0; },
       [](const TParameters& p, const TParameters& d) { return p.inputMode == d.inputMode; }},
      {"input mode 31", [](TParameters* p) { p->inputMode = 31; },
       [](const TParameters& p, const TParameters& d) { return p.inputMode == d.inputMode; }},
      {"output mode 292", [](TParameters* p) { p->outputMode = 292; },
       [](const TParameters& p, const TParameters& d) { return p.outputMode == d.outputMode; }},
      {"output mode 1045 kept", [](TParameters* p) { p->outputMode = 1045; },
       [](const TParameters& p, const TParameters&) { return p.outputMode == 1045; }},
      {"alternative output mode 0", [](TParameters* p) { p->altOutputMode = 0; },
       [](const TParameters& p, const TParameters& d) { return p.altOutputMode == d.altOutputMode; }},
      {"glue mode 63", [](TParameters* p) { p->glueMode = 63; },
       [](const TParameters& p, const TParameters& d) { return p.glueMode == d.glueMode; }},
      {"graticule 8", [](TParameters* p) { p->graticule = 8; },
       [](const TParameters& p, const TParameters& d) { return p.graticule == d.graticule; }},
      {"quality 4", [](TParameters* p) { p->previewQuality = 4; },
       [](const TParameters& p, const TParameters& d) { return p.previewQuality == d.previewQuality; }},
      {"tab size -1", [](TParameters* p) { p->tabSize = -1; },
       [](const TParameters& p, const TParameters& d) { return p.tabSize == d.tabSize; }},
      {"twirl X 90 kept", [](TParameters* p) { p->twirlX = 90; },
       [](const TParameters& p, const TParameters&) { return p.twirlX == 90; }},
      {"twirl X 91", [](TParameters* p) { p->twirlX = 91; },
       [](const TParameters& p, const TParameters& d) { return p.twirlX == d.twirlX; }},
      {"sharpening twin 101", [](TParameters* p) { p->sharpeningInt = 101; },
       [](const TParameters& p, const TParameters& d) { return p.sharpeningInt == d.sharpeningInt; }},
  };
  for (const auto& c : cases) {
    // A fresh copy of the defaults for each case, so the cases cannot disturb one another.
    TParameters p = want;
    c.spoil(&p);
    SanitizeSettings(&p);
    EXPECT_TRUE(c.restored(p, want)) << c.name;
  }
  // A record with every stored field set in range must come out byte for byte the same; copy and
  // untouched are copies of one object, so their padding matches as well.
  TParameters untouched = want;
  SetEveryStoredField(&untouched);
  TParameters copy = untouched;
  SanitizeSettings(&copy);
  EXPECT_EQ(0, std::memcmp(&copy, &untouched, sizeof copy)) << "valid settings must not change";
}

// The probe only looks: it leaves the same handle in dp.descriptor, disposes of nothing and closes
// its reader, so the read that follows still applies '0018' (brickLayers 42).
TEST_F(ScriptingDescriptor, TheProbeLeavesTheDescriptorForTheRead) {
  EXPECT_FALSE(ScriptingParamsAreComing(g.get()));  // nothing to replay
  dp.descriptor = MakeDescriptor({IntEntry("0018", 42)});
  const Handle handed = dp.descriptor;
  EXPECT_TRUE(ScriptingParamsAreComing(g.get()));
  EXPECT_EQ(dp.descriptor, handed);
  EXPECT_TRUE(S().disposed.empty());
  EXPECT_EQ(S().readersOpen, 0);
  ReadScriptParams_zor(g.get());
  EXPECT_EQ(params.brickLayers, 42);
}

// With no read procs, the probe says no, the read returns 1 and leaves brickLayers at 7 (not even
// the defaults are applied), and the write returns 0 without opening a writer; with no descriptor
// parameters at all, the read and the write return the same values.
TEST_F(ScriptingDescriptor, AHostWithoutAUsableSuiteGetsNoScripting) {
  dp.readDescriptorProcs = nullptr;
  dp.descriptor = MakeDescriptor({IntEntry("0018", 42)});
  params.brickLayers = 7;
  EXPECT_FALSE(ScriptingParamsAreComing(g.get()));
  EXPECT_EQ(ReadScriptParams_zor(g.get()), 1);
  EXPECT_EQ(params.brickLayers, 7);
  EXPECT_EQ(WriteScriptParams_zor(g.get()), 0);
  EXPECT_EQ(S().writersOpened, 0);
  fr.descriptorParameters = nullptr;
  EXPECT_EQ(ReadScriptParams_zor(g.get()), 1);
  EXPECT_EQ(WriteScriptParams_zor(g.get()), 0);
}

TEST_F(ScriptingDescriptor, CloseErrorsOtherThanAMissingKeyAreReported) {
  dp.descriptor = MakeDescriptor({IntEntry("Vers", 47)});
  // Any close error except a missing key ends up in g->result unchanged.
  S().closeError = -39;
  ReadScriptParams_zor(g.get());
  EXPECT_EQ(g->result, -39);
}

// playInfo 1 with no descriptor makes the read return 1 and set showDialog; playInfo 0 with a
// descriptor makes it return 0 and clear showDialog.
TEST_F(ScriptingDescriptor, TheHostDecidesWhetherTheDialogShows) {
  dp.playInfo = 1;
  EXPECT_EQ(ReadScriptParams_zor(g.get()), 1);
  EXPECT_EQ(params.showDialog, 1);
  dp.playInfo = 0;
  dp.descriptor = MakeDescriptor({IntEntry("Vers", 47)});
  EXPECT_EQ(ReadScriptParams_zor(g.get()), 0);
  EXPECT_EQ(params.showDialog, 0);
}

// Writing disposes of the previous descriptor first. inputMode 99 has no code, so it is recorded
// as '<NO>'; hqpr 5 is recorded as it is; edgesOn 0x100 has a low byte of 0, so it is recorded as
// false. On replay, '<NO>' and hqpr 5 both give way to 1.
TEST_F(ScriptingDescriptor, RecordingReplacesTheOldDescriptorAndMarksUnknownValues) {
  const Handle old = MakeDescriptor({IntEntry("Vers", 40)});
  dp.descriptor = old;
  params.inputMode = 99;  // a value without a code
  params.hqprFlag = 5;
  params.edgesOn = 0x100;    // booleans travel as their low byte
  WriteScriptParams_zor(g.get());
  ASSERT_EQ(S().disposed.size(), 1u);
  EXPECT_EQ(S().disposed[0], old);
  EXPECT_EQ(Text(Recorded("Fiky")->enumCode), "<NO>");
  EXPECT_EQ(Recorded("hqpr")->i, 5);
  EXPECT_EQ(Recorded("0029")->b, 0);
  ReadScriptParams_zor(g.get());
  EXPECT_EQ(params.hqprFlag, 1);
  EXPECT_EQ(params.inputMode, 1);
}

// The variant output modes a settings file may hold and that have no code
// are recorded as their numbers and replay as such; a variant with a code
// keeps it.
TEST_F(ScriptingDescriptor, VariantModesWithoutACodeRecordAndReplayAsNumbers) {
  for (int32_t mode : {1035, 1044, 1048, 1049}) {
    SCOPED_TRACE(mode);
    params.outputMode = mode;
    WriteScriptParams_zor(g.get());
    EXPECT_EQ(Recorded("Foky")->type, kTypeInteger);
    EXPECT_EQ(Recorded("Foky")->i, mode);
    // A different mode before each replay proves that the value read back is the recorded one.
    params.outputMode = 7;
    ReadScriptParams_zor(g.get());
    EXPECT_EQ(params.outputMode, mode);
  }
  // 1047 has a code, so it is recorded as an enumerated value.
  params.outputMode = 1047;
  WriteScriptParams_zor(g.get());
  EXPECT_EQ(Text(Recorded("Foky")->enumCode), "Fp87");
  // A number that is a mode with a code, or no mode, is not taken back.
  for (int32_t number : {7, 1047, 1050, 0}) {
    SCOPED_TRACE(number);
    // A bare integer 'Foky' is accepted only for the variant modes without a code; 7 and 1047 have
    // codes, and 1050 and 0 are not modes at all.
    dp.descriptor = MakeDescriptor({IntEntry("Vers", 47), IntEntry("Foky", number)});
    params.outputMode = 3;
    ReadScriptParams_zor(g.get());
    EXPECT_EQ(params.outputMode, 1) << "the default";
  }
}

}  // namespace
