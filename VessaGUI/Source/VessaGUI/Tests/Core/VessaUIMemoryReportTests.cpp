/*
 * Checks the figures of the memory report and its text and JSON forms, through the console command
 * VessaGUI.Memory or by calling Gather, ToJson and WriteText directly. Tests that compare whole
 * outputs or total counts go through RunInFreshProcess, since they rely on nothing else being
 * loaded. The tests that gather in the shared process look up their own entry by name or path,
 * because other entries may be listed too. At their end they destroy the worlds, dispose of the
 * atlases and mark the objects they made as garbage, so that a later Gather does not list them.
 */
#include "Core/VessaUIMemoryReport.h"

#include "../VessaFreshProcess.h"
#include "../VessaWidgetTestTypes.h"
#include "Core/VessaCanvas.h"
#include "CoreGlobals.h"

#include "Assets/VessaUIDynamicSpriteAtlasManager.h"
#include "Assets/VessaUISpriteData.h"
#include "Assets/VessaUIStaticSpriteAtlasData.h"
#include "Core/VessaUIManagerWorldSubsystem.h"
#include "Core/VessaPaintRows.h"
#include "Library/VessaGradient.h"
#include "Core/VessaUISettings.h"
#include "Engine/Engine.h"
#include "RenderingThread.h"
#include "Engine/World.h"
#include "Fonts/VessaUIFontData_BaseObject.h"
#include "HAL/IConsoleManager.h"
#include "Misc/FileHelper.h"
#include "Misc/StringOutputDevice.h"
#include "Misc/Paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Reports fixed figures, so the expected lines can be worked out by hand. Two instances add up to
// 4.00 MiB on the GPU, 2097150 bytes or 2.00 MiB on the CPU, and 4.0 KiB of faces; changing a
// figure here changes those strings.
class UMemoryTestFont : public UVessaUIFontData_BaseObject
{
	UCLASS_BODY(UMemoryTestFont, UVessaUIFontData_BaseObject, VessaGUITests)

public:
	void GetAtlasMemoryStats(FVessaFontAtlasStats& OutStats) override
	{
		OutStats.AtlasSlices = 2;
		OutStats.AtlasSliceSize = 1024;
		OutStats.AtlasBytesPerTexel = 4;
		// The report prints this value as given and does not derive it: 2 slices of 1024 x 1024 at
		// 4 bytes would be 8 MiB, yet the expected line says 2.00 MiB.
		OutStats.AtlasGpuBytes = 2 * 1024 * 1024;
		// One byte short of 1 MiB, so one font alone prints as 1024.0 KiB while the total of two
		// switches to MiB.
		OutStats.AtlasCpuBytes = 1048575;
		// The cells add up: 12 field + 0 coverage + 0 retired + 500 free = 512. The figures not
		// set in this method are expected to print as 0, so it depends on receiving a zeroed
		// struct.
		OutStats.CellsTotal = 512;
		OutStats.FieldCells = 12;
		OutStats.FreeCells = 500;
		OutStats.FieldGlyphs = 40;
		OutStats.FaceBytes = 2048;
	}
};

namespace
{
// Empty lines are dropped, so indices into the result count printed lines. A console line that is
// not accepted fails the test without stopping it, and whatever was printed is still returned.
std::vector<std::string> RunLines(const TCHAR* Line)
{
	FStringOutputDevice Out;
	EXPECT_TRUE(IConsoleManager::Get().ProcessUserConsoleInput(Line, Out, nullptr));
	TArray<FString> Lines;
	FString(Out).ParseIntoArrayLines(Lines, true);
	std::vector<std::string> Got;
	for (const FString& L : Lines)
	{
		Got.push_back(L.ToUTF8());
	}
	return Got;
}

// Keeps the output in one piece, newlines included, because the JSON checks match line ends and
// indentation across several lines.
std::string RunOutput(const TCHAR* Line)
{
	FStringOutputDevice Out;
	EXPECT_TRUE(IConsoleManager::Get().ProcessUserConsoleInput(Line, Out, nullptr));
	return FString(Out).ToUTF8();
}

// Points the project at a fresh temporary folder for the test's lifetime.
struct FTempProject
{
	std::filesystem::path Dir;
	std::string OldEnv;
	// Tells a variable that was set to an empty string from one that was not set: the destructor
	// restores the first and removes the second.
	bool bHadEnv = false;

	FTempProject()
	{
		// The process id keeps test processes that run side by side apart, the random number
		// several projects made within one process.
		Dir = std::filesystem::temp_directory_path()
			/ ("vessa-memory-" + std::to_string(::getpid()) + "-" + std::to_string(std::rand()));
		std::filesystem::create_directories(Dir);
		if (const char* Old = std::getenv(FPaths::ProjectDirEnvironmentVariable))
		{
			bHadEnv = true;
			// Copied into a string because the setenv below may invalidate the memory getenv
			// points to.
			OldEnv = Old;
		}
		// The 1 makes setenv replace a value that is already there. With 0 an inherited project
		// folder would stay in force and the report files would land in it.
		setenv(FPaths::ProjectDirEnvironmentVariable, Dir.c_str(), 1);
	}
	~FTempProject()
	{
		if (bHadEnv)
		{
			setenv(FPaths::ProjectDirEnvironmentVariable, OldEnv.c_str(), 1);
		}
		else
		{
			unsetenv(FPaths::ProjectDirEnvironmentVariable);
		}
		// With an error code, a folder that cannot be removed is reported through it instead of by
		// a filesystem_error; an exception leaving a destructor would end the process.
		std::error_code Ignored;
		std::filesystem::remove_all(Dir, Ignored);
	}
};

// Binary mode keeps line ends as stored, for a byte by byte comparison. A file that cannot be
// opened gives an empty string, so a missing report shows up as a failed comparison.
std::string ReadBytes(const std::filesystem::path& Path)
{
	std::ifstream In(Path, std::ios::binary);
	std::stringstream S;
	S << In.rdbuf();
	return S.str();
}
} // namespace

// The three headings are printed even with nothing under them. Later tests build on this: an empty
// report has four lines, and the first font stands at index 2.
TEST(VessaUIMemoryReport, NothingLoadedGivesZerosAndEmptyLists)
{
	VessaWidgetTests::RunInFreshProcess([] {
		const std::vector<std::string> Text = RunLines(TEXT("VessaGUI.Memory"));
		// Adjacent literals join, so these six make four strings. A comma put after the first or
		// the third would split one expected line in two.
		const std::vector<std::string> Expected = {
			"VessaGUI.Memory: 0 font(s), atlases 0.0 KiB on the GPU and 0.0 KiB copied on the CPU, font files 0.0 KiB; "
			"0 sprite atlas page(s), 0.0 KiB; 0 world(s), canvas geometry 0.0 KiB, paint rows 0.0 KiB.",
			"Fonts (atlas slices x side, GPU, CPU copy; cells: field / coverage / retired coverage / free of all; "
			"glyphs: field / colour / coverage; face bytes):",
			"Sprite atlases:",
			"Worlds:",
		};
		EXPECT_EQ(Text, Expected);

		// The mixed case shows that the argument is matched without regard to case.
		const std::string Json = RunOutput(TEXT("VessaGUI.Memory jSoN"));
		// rfind from position 0 can match nowhere but at the start, which makes it a prefix test.
		EXPECT_EQ(Json.rfind("{\n  \"version\": 1,\n  \"totals\": {\n    \"fontGpuBytes\": 0,", 0), 0u) << Json;
		EXPECT_NE(Json.find("\"fonts\": [],\n  \"spriteAtlases\": [],\n  \"worlds\": []\n}"), std::string::npos) << Json;
	});
}

TEST(VessaUIMemoryReport, SizeTexts)
{
	struct FCase
	{
		int64 Bytes;
		const char* Text;
	};
	// The LL suffix makes the last shift a 64-bit one; 5 << 30 does not fit a 32-bit int.
	const FCase Cases[] = {{0, "0.0 KiB"}, {16384, "16.0 KiB"}, {1048575, "1024.0 KiB"}, {1048576, "1.00 MiB"},
		{5LL << 30, "5120.00 MiB"}};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(FVessaUIMemoryReport::FormatSize(Case.Bytes).ToUTF8(), Case.Text) << Case.Bytes;
	}
}

// Fills a report by hand instead of gathering one, so names and sizes can be picked that are
// awkward to get from real assets.
TEST(VessaUIMemoryReport, JsonEscapesAndOptionalSpriteCount)
{
	FVessaUIMemoryReport Report;
	FVessaUIMemoryReport::FSpriteAtlas& Static = Report.SpriteAtlases.AddDefaulted_GetRef();
	Static.Kind = TEXT("Static");
	Static.Name = FString(TEXT("/Game/A\"t\\las\x01\t\n\r")) + FString::FromUTF8("\xC3\xA9");
	// -1 stands for a count that is not known, and both forms then leave the sprites out. 0 is a
	// real count, printed as such in the dynamic atlas test.
	Static.Sprites = -1;
	// Past the 32-bit range: the JSON has to show 1099511627776 with all its digits.
	Static.Bytes = 1LL << 40;
	FVessaUIMemoryReport::FSpriteAtlas& Dynamic = Report.SpriteAtlases.AddDefaulted_GetRef();
	Dynamic.Kind = TEXT("Dynamic");
	Dynamic.Name = TEXT("Main");
	Dynamic.Sprites = 3;
	Dynamic.Pages = 1;

	const std::string Json = Report.ToJson().ToUTF8();
	// Escaped twice: a backslash and a quote in the JSON text need \\\" in this literal. The
	// closing brace straight after the bytes proves that no sprites key was written.
	EXPECT_NE(Json.find("\"name\": \"/Game/A\\\"t\\\\las\\u0001\\t\\n\\r\xC3\xA9\",\n      \"pages\": 0,\n      "
						"\"pageSize\": 0,\n      \"bytes\": 1099511627776\n    },"),
		std::string::npos)
		<< Json;
	EXPECT_NE(Json.find("\"bytes\": 0,\n      \"sprites\": 3\n    }\n  ],"), std::string::npos) << Json;
	// The total adds up the pages of the entries, 0 + 1.
	EXPECT_NE(Json.find("\"spriteAtlasPages\": 1,"), std::string::npos) << Json;
	// The JSON itself ends without a newline. The console output has one more, which the file test
	// allows for.
	EXPECT_NE(Json.back(), '\n');

	FStringOutputDevice Out;
	Report.WriteText(Out);
	TArray<FString> Lines;
	FString(Out).ParseIntoArrayLines(Lines, true);
	ASSERT_FALSE(Lines.IsEmpty());
	EXPECT_EQ(Lines.Last().ToUTF8(), "Worlds:");
	// With no worlds their heading ends the text, so the line before it belongs to the last sprite
	// atlas, the one added second.
	EXPECT_EQ(Lines[Lines.Num() - 2].ToUTF8(), "  Dynamic Main: 1 page(s) up to 0 texels a side, 0.0 KiB, 3 sprite(s)");
}

// File= writes JSON whether or not Json is given; Json decides what is printed. A relative path is
// taken under the project's Saved folder, an absolute one as it stands.
TEST(VessaUIMemoryReport, FileArgumentWritesTheJsonUnderSaved)
{
	VessaWidgetTests::RunInFreshProcess([] {
		// Has to exist before the first command, because the relative path is resolved under the
		// folder it sets.
		FTempProject Project;
		const std::string Json = RunOutput(TEXT("VessaGUI.Memory json file=out.json"));
		// The printed entry ends the log line with a newline the file does not have.
		ASSERT_FALSE(Json.empty());
		EXPECT_EQ(ReadBytes(Project.Dir / "Saved" / "out.json") + "\n", Json);

		// Quotes around the path go; folders are made; the last File= counts; an empty one writes nothing.
		const std::filesystem::path Absolute = Project.Dir / "elsewhere" / "deep" / "report.json";
		const std::string Line = "VessaGUI.Memory File=first.json File=\"" + Absolute.string() + "\"";
		const std::vector<std::string> Text = RunLines(*FString::FromUTF8(Line.c_str()));
		// Guards Text[0]. A failing ASSERT returns from the lambda, which therefore has to return
		// void, and the project's destructor still runs.
		ASSERT_FALSE(Text.empty());
		EXPECT_EQ(Text[0].rfind("VessaGUI.Memory: 0 font(s)", 0), 0u) << Text[0];
		EXPECT_TRUE(std::filesystem::exists(Absolute));
		EXPECT_FALSE(std::filesystem::exists(Project.Dir / "Saved" / "first.json"));
		EXPECT_EQ(ReadBytes(Absolute).rfind("{\n  \"version\": 1,", 0), 0u);

		RunLines(TEXT("VessaGUI.Memory File="));
		RunLines(TEXT("VessaGUI.Memory File=\"\""));
		// A file named by two quote characters would show that the quotes had been taken as part
		// of the path.
		EXPECT_FALSE(std::filesystem::exists(Project.Dir / "Saved" / "\"\""));
	});
}

// The complaint comes first and the four lines of an empty report follow, hence five. The argument
// is quoted back in the case it was typed in.
TEST(VessaUIMemoryReport, UnknownArgumentIsRefusedAndTheReportStillRuns)
{
	VessaWidgetTests::RunInFreshProcess([] {
		const std::vector<std::string> Text = RunLines(TEXT("VessaGUI.Memory Foo"));
		ASSERT_EQ(Text.size(), 5u);
		EXPECT_EQ(Text[0], "VessaGUI.Memory: 'Foo' is not an argument it takes (Json, File=<path>).");
		EXPECT_EQ(Text[1].rfind("VessaGUI.Memory: 0 font(s)", 0), 0u);
	});
}

TEST(VessaUIMemoryReport, WorldsWithAManagerAreListedByPathIgnoringCase)
{
	// Made before A, so a list in order of creation would fail the comparison of the two indices.
	UWorld* B = UWorld::CreateWorld(EWorldType::Game, false, FName(TEXT("bMemoryWorld")));
	UWorld* A = UWorld::CreateWorld(EWorldType::PIE, false, FName(TEXT("AMemoryWorld")));
	A->SetNetMode(NM_ListenServer);
	ASSERT_NE(UVessaUIManagerWorldSubsystem::Get(A), nullptr);
	const TSharedPtr<FVessaPaintRows> Paint = UVessaUIManagerWorldSubsystem::Get(A)->GetPaintRowTable();
	ASSERT_TRUE(Paint.IsValid());
	FVessaGradient Gradient;
	Gradient.Stops = {FVessaGradientStop(0.f, FColor::Red), FVessaGradientStop(1.f, FColor::Blue)};
	ASSERT_GE(Paint->AcquireRow(Gradient), 0);
	// An equal gradient shares the row of the first request, and the exclusive row below is the
	// one reported as a text row; that gives 1 and 1 in the JSON.
	ASSERT_GE(Paint->AcquireRow(Gradient), 0);
	ASSERT_GE(Paint->AcquireExclusiveRow(), 0);

	const FVessaUIMemoryReport Report = FVessaUIMemoryReport::Gather();
	// Worlds of other tests may be listed as well, so the positions are searched for and compared
	// instead of being taken as 0 and 1.
	int32 IndexA = INDEX_NONE;
	int32 IndexB = INDEX_NONE;
	for (int32 i = 0; i < Report.Worlds.Num(); ++i)
	{
		IndexA = Report.Worlds[i].Name == TEXT("AMemoryWorld") ? i : IndexA;
		IndexB = Report.Worlds[i].Name == TEXT("bMemoryWorld") ? i : IndexB;
	}
	ASSERT_NE(IndexA, INDEX_NONE);
	ASSERT_NE(IndexB, INDEX_NONE);
	EXPECT_LT(IndexA, IndexB);
	EXPECT_EQ(Report.Worlds[IndexA].Type, TEXT("PIE"));
	EXPECT_EQ(Report.Worlds[IndexA].NetMode, TEXT("Listen Server"));
	EXPECT_EQ(Report.Worlds[IndexB].Type, TEXT("Game"));

	const std::string Json = Report.ToJson().ToUTF8();
	EXPECT_NE(Json.find("\"name\": \"AMemoryWorld\",\n      \"path\": \"" + Report.Worlds[IndexA].Path.ToUTF8()
						+ "\",\n      \"type\": \"PIE\",\n      \"netMode\": \"Listen Server\","),
		std::string::npos)
		<< Json;
	// The texture's room (32 rows at 512 bytes), not the three rows handed out; a shared row
	// counts once however many hold it.
	EXPECT_NE(Json.find("\"paintRows\": {\n        \"textureRows\": 32,\n        \"textRows\": 1,\n        \"gradientRows\": 1,\n        \"textureBytes\": 16384"),
		std::string::npos)
		<< Json;

	FStringOutputDevice Out;
	Report.WriteText(Out);
	EXPECT_NE(FString(Out).Find(TEXT("(PIE, Listen Server): ")), INDEX_NONE);
	// The two spaces in front and the one behind match a line that starts with the bare name; the
	// same name inside a path does not match.
	EXPECT_EQ(FString(Out).Find(TEXT("  AMemoryWorld ")), INDEX_NONE) << "the text form prints paths, not names";

	// A manager that has shut down leaves its world out even while the world lives on.
	UVessaUIManagerWorldSubsystem::Get(B)->Shutdown();
	for (const FVessaUIMemoryReport::FWorld& W : FVessaUIMemoryReport::Gather().Worlds)
	{
		EXPECT_NE(W.Name, TEXT("bMemoryWorld"));
	}
	// A still has a running manager here, while B has lost its own; both are living worlds and
	// need destroying.
	A->DestroyWorld(false);
	B->DestroyWorld(false);
	for (const FVessaUIMemoryReport::FWorld& W : FVessaUIMemoryReport::Gather().Worlds)
	{
		EXPECT_NE(W.Name, TEXT("AMemoryWorld")) << "a world whose manager has shut down is not reported";
	}
}

TEST(VessaUIMemoryReport, FontsAreListedByPathIgnoringCaseWithTheirAtlasFigures)
{
	VessaWidgetTests::RunInFreshProcess([] {
		// Created first though it sorts second, so that the order of creation cannot pass for the
		// sorted one.
		UMemoryTestFont* Second = NewObject<UMemoryTestFont>(GetTransientPackage(), FName(TEXT("bMemoryFont")));
		UMemoryTestFont* First = NewObject<UMemoryTestFont>(GetTransientPackage(), FName(TEXT("AMemoryFont")));
		const FVessaUIMemoryReport Report = FVessaUIMemoryReport::Gather();
		ASSERT_EQ(Report.Fonts.Num(), 2);
		EXPECT_EQ(Report.Fonts[0].Path, First->GetPathName());
		EXPECT_EQ(Report.Fonts[1].Path, Second->GetPathName());
		// The class name is given without its U prefix.
		EXPECT_EQ(Report.Fonts[0].Class, TEXT("MemoryTestFont"));

		FStringOutputDevice Out;
		Report.WriteText(Out);
		TArray<FString> Lines;
		FString(Out).ParseIntoArrayLines(Lines, true);
		// The four lines of an empty report plus one for each of the two fonts.
		ASSERT_EQ(Lines.Num(), 6);
		EXPECT_EQ(Lines[0].ToUTF8().rfind("VessaGUI.Memory: 2 font(s), atlases 4.00 MiB on the GPU and 2.00 MiB copied on the CPU, "
										  "font files 4.0 KiB;",
					  0),
			0u)
			<< Lines[0].ToUTF8();
		EXPECT_EQ(Lines[2].ToUTF8(), "  " + First->GetPathName().ToUTF8()
										 + " [MemoryTestFont]: 2 x 1024 at 4 B/texel, 2.00 MiB, 1024.0 KiB; cells 12 / 0 / 0 / 500 "
										   "of 512; glyphs 40 / 0 (0 texels) / 0; faces 2.0 KiB");
		// A marked font drops out of the next report at once; no garbage collection has to run in
		// between.
		First->MarkAsGarbage();
		Second->MarkAsGarbage();
		EXPECT_EQ(FVessaUIMemoryReport::Gather().Fonts.Num(), 0);
	});
}

TEST(VessaUIMemoryReport, DynamicSpriteAtlasesReportTheirPagesAndSprites)
{
	UEngine* Engine = NewObject<UEngine>(GetTransientPackage(), UEngine::StaticClass());
	// Rooted so that a garbage collection cannot take the engine while the test uses it;
	// RemoveFromRoot below undoes this.
	Engine->AddToRoot();
	Engine->Init();
	GEngine = Engine;
	const FName Tag(TEXT("MemoryReportAtlas"));
	FVessaUIAtlasSettings Settings;
	Settings.AtlasTextureMaxSize = EVessaUIAtlasTextureSizeType::SIZE_256x256;
	// Entered before FindOrAddAtlas, so that the page is made with a side of 256. The default
	// settings object is shared by the process, which is why the tag is removed again at the end.
	GetMutableDefault<UVessaUISettings>()->AtlasSettingForSpecificPackingTag.Add(Tag, Settings);
	FVessaUIDynamicSpriteAtlasData* Group = UVessaUIDynamicSpriteAtlasManager::FindOrAddAtlas(Tag);
	ASSERT_NE(Group, nullptr);
	// Makes a page without packing a sprite, so the report shows one page and a count of 0.
	Group->EnsureFirstAtlas();
	ASSERT_EQ(Group->AtlasTextureArray.Num(), 1);

	const FVessaUIMemoryReport Report = FVessaUIMemoryReport::Gather();
	// Points into the array of Report, which therefore must stay alive and unchanged while this is
	// used.
	const FVessaUIMemoryReport::FSpriteAtlas* Found = nullptr;
	for (const FVessaUIMemoryReport::FSpriteAtlas& Atlas : Report.SpriteAtlases)
	{
		Found = Atlas.Name == Tag.ToString() ? &Atlas : Found;
	}
	ASSERT_NE(Found, nullptr);
	EXPECT_EQ(Found->Kind, TEXT("Dynamic"));
	EXPECT_EQ(Found->Pages, 1);
	EXPECT_EQ(Found->PageSize, 256);
	// 65536 texels at 4 bytes are 262144 bytes, the 256.0 KiB of the text form.
	EXPECT_EQ(Found->Bytes, 256 * 256 * 4);
	EXPECT_EQ(Found->Sprites, 0);
	FStringOutputDevice Out;
	Report.WriteText(Out);
	EXPECT_NE(FString(Out).Find(TEXT("  Dynamic MemoryReportAtlas: 1 page(s) up to 256 texels a side, 256.0 KiB, 0 sprite(s)")), INDEX_NONE)
		<< TCHAR_TO_UTF8(*FString(Out));

	// The atlas goes first and the rendering commands are flushed while the engine is still up.
	// GEngine is cleared last, so later tests do not find an engine that has already exited.
	UVessaUIDynamicSpriteAtlasManager::DisposeAtlasByPackingTag(Tag);
	GetMutableDefault<UVessaUISettings>()->AtlasSettingForSpecificPackingTag.Remove(Tag);
	FlushRenderingCommands();
	Engine->PreExit();
	Engine->RemoveFromRoot();
	GEngine = nullptr;
}

TEST(VessaUIMemoryReport, StaticSpriteAtlasesReportTheirPagesWithoutASpriteCount)
{
	UVessaUIStaticSpriteAtlasData* Atlas = NewObject<UVessaUIStaticSpriteAtlasData>();
	TArray<uint8> Pixels;
	// One page of side 4 at 4 bytes a pixel, with its mips: 4 x 4 takes 64 bytes, 2 x 2 takes 16
	// and 1 x 1 takes 4.
	Pixels.SetNumZeroed(64 + 16 + 4);
	Atlas->SetBuildData({4}, Pixels);
	ASSERT_NE(Atlas->GetAtlasTexture(0), nullptr);

	const FVessaUIMemoryReport Report = FVessaUIMemoryReport::Gather();
	const FVessaUIMemoryReport::FSpriteAtlas* Found = nullptr;
	for (const FVessaUIMemoryReport::FSpriteAtlas& Entry : Report.SpriteAtlases)
	{
		Found = Entry.Name == Atlas->GetPathName() ? &Entry : Found;
	}
	ASSERT_NE(Found, nullptr);
	EXPECT_EQ(Found->Kind, TEXT("Static"));
	EXPECT_EQ(Found->Pages, 1);
	EXPECT_EQ(Found->PageSize, 4);
	EXPECT_EQ(Found->Bytes, 64) << "one image of the page's size, its mips not counted";
	EXPECT_EQ(Found->Sprites, -1);

	FStringOutputDevice Out;
	Report.WriteText(Out);
	// 64 / 1024 = 0.0625, which rounds to 0.1 KiB.
	const FString Line = TEXT("  Static ") + Atlas->GetPathName() + TEXT(": 1 page(s) up to 4 texels a side, 0.1 KiB");
	const int32 At = FString(Out).Find(Line);
	ASSERT_NE(At, INDEX_NONE) << TCHAR_TO_UTF8(*FString(Out));
	// Looks at the one character after the size, where a dynamic atlas has the comma that leads to
	// its count.
	EXPECT_NE(FString(Out).Mid(At + Line.Len(), 1), TEXT(",")) << "no sprite count";
	const std::string Json = Report.ToJson().ToUTF8();
	const size_t Object = Json.find("\"name\": \"" + Atlas->GetPathName().ToUTF8() + "\"");
	ASSERT_NE(Object, std::string::npos);
	// The search ends at the first closing brace after the name, since other atlases in the list
	// may have a sprites key of their own.
	EXPECT_EQ(Json.substr(Object, Json.find('}', Object) - Object).find("sprites"), std::string::npos);
	Atlas->MarkAsGarbage();
}

TEST(VessaUIMemoryReport, AWorldCountsItsCanvasesWidgetsAndTheSectionsOfItsMeshes)
{
	UWorld* World = UWorld::CreateWorld(EWorldType::Game, false, FName(TEXT("MeshMemoryWorld")));
	World->BeginPlay();
	UVessaWidget* Root = VessaWidgetTests::MakeWidget(World, TEXT("Root"));
	Root->SetWidth(800.0f);
	Root->SetHeight(200.0f);
	TArray<UVessaWidget*> Quads;
	for (int32 Index = 0; Index < 3; ++Index)
	{
		UVessaWidget* Quad = Quads.Add_GetRef(VessaWidgetTests::MakeWidget(World, TEXT("Quad")));
		Root->AddChild(Quad);
		Quad->SetWidth(10.0f);
		Quad->SetHeight(10.0f);
		// The quads are 10 wide and stand 20 apart, at -300, -280 and -260, so they do not
		// overlap.
		Quad->SetAnchoredPosition(FVector2D(-300.0 + Index * 20.0, 0.0));
		Quad->CreateNewVisual(UTestQuadVisual::StaticClass());
	}
	UVessaWidget::RegisterHierarchy(Root);
	UVessaCanvas* Canvas = Root->AddComponent<UVessaCanvas>();
	Canvas->SetRenderMode(EVessaRenderMode::ScreenSpaceOverlay);
	// Switched off so that no quad can be left out of the mesh for lying outside the canvas.
	Canvas->SetCullElementsOutsideCanvas(false);
	// Runs two frames by hand. The end-of-frame updates follow the tick, and the flush lets the
	// render thread finish before the figures are read.
	for (int32 Frame = 0; Frame < 2; ++Frame)
	{
		++GFrameCounter;
		World->Tick(LEVELTICK_All, 0.016f);
		World->SendAllEndOfFrameUpdates();
		FlushRenderingCommands();
	}

	const FVessaUIMemoryReport Report = FVessaUIMemoryReport::Gather();
	const FVessaUIMemoryReport::FWorld* Entry = Report.Worlds.FindByPredicate([](const FVessaUIMemoryReport::FWorld& W) { return W.Name == TEXT("MeshMemoryWorld"); });
	ASSERT_NE(Entry, nullptr);
	EXPECT_EQ(Entry->Canvases, 1);
	EXPECT_EQ(Entry->Widgets, 4);
	EXPECT_EQ(Entry->Meshes, 1);
	// The three quads batch into one mesh section holding at least their 12 vertices and 18 indices.
	EXPECT_EQ(Entry->Sections, 1);
	// A vertex takes 64 bytes and an index 2, so four vertices and six indices a quad give at
	// least 768 and 36 bytes. These are lower bounds because the room held is counted, which may
	// exceed what is filled; the remainder checks still demand whole elements.
	EXPECT_GE(Entry->VertexBytes, 64 * 12);
	EXPECT_EQ(Entry->VertexBytes % 64, 0);
	EXPECT_GE(Entry->IndexBytes, 2 * 18);
	EXPECT_EQ(Entry->IndexBytes % 2, 0);
	const std::string Json = Report.ToJson().ToUTF8();
	EXPECT_NE(Json.find("\"canvases\": 1,\n      \"widgets\": 4,\n      \"meshes\": 1,\n      \"sections\": 1,"), std::string::npos) << Json;

	// With nothing left to draw the section's record goes back to the mesh's pool, and the room
	// its arrays had is still held: it counts as pooled, with its bytes.
	const int64 VertexBytesInUse = Entry->VertexBytes;
	const int64 IndexBytesInUse = Entry->IndexBytes;
	for (UVessaWidget* Quad : Quads)
	{
		Quad->SetVisibility(EVessaWidgetVisibility::Collapsed);
	}
	// The collapsed quads leave the mesh while the frames run, so the report is gathered after
	// them.
	for (int32 Frame = 0; Frame < 2; ++Frame)
	{
		++GFrameCounter;
		World->Tick(LEVELTICK_All, 0.016f);
		World->SendAllEndOfFrameUpdates();
		FlushRenderingCommands();
	}
	const FVessaUIMemoryReport Pooled = FVessaUIMemoryReport::Gather();
	const FVessaUIMemoryReport::FWorld* PooledEntry = Pooled.Worlds.FindByPredicate([](const FVessaUIMemoryReport::FWorld& W) { return W.Name == TEXT("MeshMemoryWorld"); });
	ASSERT_NE(PooledEntry, nullptr);
	// The one section has moved from in use to pooled with its bytes unchanged. Leaving pooled
	// sections out would report less memory than the mesh holds.
	EXPECT_EQ(PooledEntry->Sections, 0);
	EXPECT_EQ(PooledEntry->PooledSections, 1);
	EXPECT_EQ(PooledEntry->VertexBytes, VertexBytesInUse);
	EXPECT_EQ(PooledEntry->IndexBytes, IndexBytesInUse);

	// A canvas that goes away is no longer counted, nor are widgets destroyed with the world.
	World->DestroyWorld(false);
	FlushRenderingCommands();
	for (const FVessaUIMemoryReport::FWorld& W : FVessaUIMemoryReport::Gather().Worlds)
	{
		EXPECT_NE(W.Name, TEXT("MeshMemoryWorld"));
	}
}
