/*
 * Checks how layered ini files become typed values, and how struct text found in such values is
 * parsed. Tests that need files write them into a temporary project, build a cache over its two
 * configuration folders and read back through the getters; the line syntax test feeds text
 * straight into one configuration file object. The console variable test also points the global
 * cache at its own and has to restore it. The struct text tests run the parser alone and compare
 * exact values, positions and error messages.
 */
#include "CoreMinimal.h"
#include "HAL/IConsoleManager.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/OutputDeviceCapture.h"
#include "Misc/StructText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{
// Owns one temporary directory for the length of a test. The destructor deletes the whole tree, so
// nothing written through it may be needed after the object is gone.
struct FTempProject
{
	std::filesystem::path Root;
	FTempProject()
	{
		// mkdtemp writes the chosen name over the X characters, so this must be a writable array
		// and not a pointer to a literal.
		char Template[] = "/tmp/mv_config_XXXXXX";
		Root = mkdtemp(Template);
		std::filesystem::create_directories(Root / "Config");
		std::filesystem::create_directories(Root / "Saved" / "Config");
	}
	~FTempProject() { std::filesystem::remove_all(Root); }
	void Write(const std::filesystem::path& Relative, const std::string& Bytes) const
	{
		// Binary mode keeps \r\n and UTF-16 bytes as given. The stream is a temporary, so the file
		// is flushed and closed when this statement ends, before a cache can read it.
		std::ofstream(Root / Relative, std::ios::binary) << Bytes;
	}
	// Write the files first: tests build the cache once their ini files are in place, and pass
	// command line overrides here.
	FConfigCacheIni MakeCache(const TCHAR* CommandLine = TEXT("")) const
	{
		return FConfigCacheIni(FString((Root / "Config").string()), FString((Root / "Saved" / "Config").string()), CommandLine);
	}
};

std::vector<std::string> ToUTF8(const TArray<FString>& Values)
{
	std::vector<std::string> Result;
	for (const FString& Value : Values) Result.push_back(Value.ToUTF8());
	return Result;
}

std::string GetUTF8(const FConfigCacheIni& Config, const TCHAR* Section, const TCHAR* Key, const TCHAR* File)
{
	// The marker makes a failed lookup differ from a key whose value is empty, which is why the
	// result of GetString can be ignored.
	FString Value = TEXT("<missing>");
	Config.GetString(Section, Key, Value, File);
	return Value.ToUTF8();
}
}

TEST(ConfigCacheIniTest, HierarchyDefaultThenSavedThenCommandLine)
{
	// LobbyPort is given at three levels, 7000 in the defaults, 7050 in the saved file and 7100 on
	// the command line, and the last wins. Regions starts as eu, us; the saved file adds asia and
	// removes eu, leaving us, asia.
	FTempProject Project;
	Project.Write("Config/DefaultGame.ini",
		"; the game's defaults\r\n"
		"[/Script/TarnNet.TarnNetSettings]\r\n"
		"LobbyPort=7000\r\n"
		"LobbyHost=lobby.local\r\n"
		"bEnableLogRotation=True\r\n"
		"HeartbeatSeconds=2.5\r\n"
		"+Regions=eu\r\n"
		"+Regions=us\r\n"
		"[/Script/EngineSettings.GeneralProjectSettings]\r\n"
		"ProjectVersion=1.2.3\r\n");
	Project.Write("Saved/Config/Game.ini",
		"[/Script/TarnNet.TarnNetSettings]\n"
		"LobbyPort=7050\n"
		"+Regions=asia\n"
		"-Regions=eu\n");
	// One -ini: switch can carry several settings parted by commas, a quoted value may hold a
	// blank, and a second switch can address another configuration.
	const FConfigCacheIni Config = Project.MakeCache(
		TEXT("/Game/Maps/Arena -log -ini:Game:[/Script/TarnNet.TarnNetSettings]:LobbyPort=7100,[Extra]:Name=\"a b\" -ini:Engine:[Core]:X=1"));

	const TCHAR* Tarn = TEXT("/Script/TarnNet.TarnNetSettings");
	int32 Port = 0;
	EXPECT_TRUE(Config.GetInt(Tarn, TEXT("LobbyPort"), Port, GGameIni));
	EXPECT_EQ(Port, 7100);
	EXPECT_EQ(GetUTF8(Config, Tarn, TEXT("lobbyhost"), TEXT("Game")), "lobby.local") << "keys ignore case";
	EXPECT_EQ(GetUTF8(Config, TEXT("/script/tarnnet.tarnnetsettings"), TEXT("LobbyHost"), TEXT("Game")), "lobby.local") << "sections too";
	EXPECT_EQ(GetUTF8(Config, TEXT("Extra"), TEXT("Name"), TEXT("Game")), "a b");
	EXPECT_EQ(GetUTF8(Config, TEXT("Core"), TEXT("X"), TEXT("Engine")), "1");
	EXPECT_EQ(GetUTF8(Config, TEXT("/Script/EngineSettings.GeneralProjectSettings"), TEXT("ProjectVersion"), TEXT("DefaultGame.ini")), "1.2.3")
		<< "a file name means its configuration";

	bool bRotate = false;
	EXPECT_TRUE(Config.GetBool(Tarn, TEXT("bEnableLogRotation"), bRotate, GGameIni));
	EXPECT_TRUE(bRotate);
	float Heartbeat = 0;
	EXPECT_TRUE(Config.GetFloat(Tarn, TEXT("HeartbeatSeconds"), Heartbeat, GGameIni));
	EXPECT_EQ(Heartbeat, 2.5f);

	TArray<FString> Regions;
	EXPECT_EQ(Config.GetArray(Tarn, TEXT("Regions"), Regions, GGameIni), 2);
	EXPECT_EQ(ToUTF8(Regions), (std::vector<std::string>{"us", "asia"}));

	TArray<FString> Lines;
	EXPECT_TRUE(Config.GetSection(Tarn, Lines, GGameIni));
	// An overridden key keeps its first place: LobbyPort still leads the section although its
	// value came last, from the command line.
	EXPECT_EQ(ToUTF8(Lines), (std::vector<std::string>{"LobbyPort=7100", "LobbyHost=lobby.local", "bEnableLogRotation=True", "HeartbeatSeconds=2.5",
		"Regions=us", "Regions=asia"}));

	// Missing things leave the output alone.
	int32 Untouched = 42;
	EXPECT_FALSE(Config.GetInt(Tarn, TEXT("NoSuchKey"), Untouched, GGameIni));
	EXPECT_FALSE(Config.GetInt(TEXT("NoSuchSection"), TEXT("LobbyPort"), Untouched, GGameIni));
	EXPECT_FALSE(Config.GetInt(Tarn, TEXT("LobbyPort"), Untouched, TEXT("NoSuchFile")));
	TArray<FString> Kept = {TEXT("kept")};
	EXPECT_EQ(Config.GetArray(Tarn, TEXT("NoSuchKey"), Kept, GGameIni), 0);
	EXPECT_EQ(Kept.Num(), 1);
	EXPECT_EQ(Untouched, 42);

	// A value of the wrong form is refused with a log line.
	FOutputDeviceCapture Capture;
	EXPECT_FALSE(Config.GetInt(Tarn, TEXT("LobbyHost"), Untouched, GGameIni));
	EXPECT_FALSE(Config.GetBool(Tarn, TEXT("LobbyHost"), bRotate, GGameIni));
	EXPECT_EQ(Untouched, 42);
	EXPECT_TRUE(bRotate);
	// The two refused reads, one as an integer and one as a bool, log one line each.
	EXPECT_EQ(Capture.CountContaining(TEXT("LobbyHost=lobby.local")), 2);
}

TEST(ConfigCacheIniTest, LineSyntax)
{
	FConfigFile File;
	FOutputDeviceCapture Capture;
	File.ProcessInputFileContents(FString::FromUTF8(
		"[S]\n"
		"Plain = spaced value  \n"
		"Quoted=\"  keeps blanks, and \\\"quotes\\\" \"\n"
		"TwoQuoted=\"a\",\"b\"\n"
		"Struct=(A=1,B=\"x\",C=(X=1,Y=2),D=(\"/Game/Maps/A.A\"))\n"
		"Repeated=1\n"
		"Repeated=2\n"
		"+Unique=a\n"
		"+Unique=a\n"
		".Dup=a\n"
		".Dup=a\n"
		"+Gone=x\n"
		"!Gone=ClearArray\n"
		"# a comment\n"
		"// another\n"
		"NoEquals\n"
		"[Broken\n"
		"Lost=1\n"
		"[T]\n"
		"Text=\xe8\xaf\xa5\xe8\xb4\xa6\xe5\x8f\xb7\n"), TEXT("Test.ini"));

	const FConfigSection* S = File.FindSection(TEXT("S"));
	ASSERT_NE(S, nullptr);
	// Returns the values of one key in stored order, or an empty list if there are none. It reads
	// through S on each call, so the same lambda also shows the state after the second file is
	// merged.
	auto Values = [&](const TCHAR* Key)
	{
		TArray<FConfigValue> Found;
		S->MultiFind(FName(Key), Found);
		std::vector<std::string> Result;
		for (const FConfigValue& Value : Found) Result.push_back(Value.GetValue().ToUTF8());
		return Result;
	};
	EXPECT_EQ(Values(TEXT("Plain")), (std::vector<std::string>{"spaced value"}));
	EXPECT_EQ(Values(TEXT("Quoted")), (std::vector<std::string>{"  keeps blanks, and \"quotes\" "}));
	// Outer quotes are stripped only when a single quoted string makes up the whole value; here
	// the quotes belong to two items and stay.
	EXPECT_EQ(Values(TEXT("TwoQuoted")), (std::vector<std::string>{"\"a\",\"b\""}));
	EXPECT_EQ(Values(TEXT("Struct")), (std::vector<std::string>{"(A=1,B=\"x\",C=(X=1,Y=2),D=(\"/Game/Maps/A.A\"))"}));
	// A plain key repeated within one file collects its values instead of replacing them.
	EXPECT_EQ(Values(TEXT("Repeated")), (std::vector<std::string>{"1", "2"}));
	// A + line skips a value that is already there, while a . line adds it again.
	EXPECT_EQ(Values(TEXT("Unique")), (std::vector<std::string>{"a"}));
	EXPECT_EQ(Values(TEXT("Dup")), (std::vector<std::string>{"a", "a"}));
	// Clearing an array removes its values but leaves the key known to the section, so HasKey
	// still answers true.
	EXPECT_TRUE(Values(TEXT("Gone")).empty());
	EXPECT_TRUE(S->HasKey(FName(TEXT("Gone"))));
	// After a broken header, lines are dropped until the next good one. Without that, Lost would
	// end up in [S].
	EXPECT_FALSE(S->HasKey(FName(TEXT("Lost"))));
	EXPECT_EQ(File.FindSection(TEXT("Broken")), nullptr);
	FString Text;
	EXPECT_TRUE(File.GetString(TEXT("T"), TEXT("Text"), Text));
	EXPECT_EQ(Text.ToUTF8(), "\xe8\xaf\xa5\xe8\xb4\xa6\xe5\x8f\xb7");
	EXPECT_EQ(Capture.CountContaining(TEXT("Test.ini:")), 3) << "NoEquals, [Broken and Lost=1 are reported";

	// A later file's plain key replaces; its arrays operate on what lower files gave.
	File.ProcessInputFileContents(TEXT("[S]\nRepeated=3\n-Dup=a\n+Gone=back\n"), TEXT("Over.ini"));
	// The 3 replaces both earlier values, 1 and 2, because they came from a lower file.
	EXPECT_EQ(Values(TEXT("Repeated")), (std::vector<std::string>{"3"}));
	// One - line removes both copies of the value.
	EXPECT_TRUE(Values(TEXT("Dup")).empty());
	EXPECT_EQ(Values(TEXT("Gone")), (std::vector<std::string>{"back"}));
}

TEST(ConfigCacheIniTest, StructArraysAndUtf16Files)
{
	FTempProject Project;
	// UTF-16LE with a byte-order mark, as some editors save these files.
	const std::u16string Text = u"[/Script/Marrowvale.MapList]\r\n+Maps=(Name=\"Arena\",Path=(\"/Game/Maps/Arena.Arena\"),Size=(X=10,Y=20))\r\n+Maps=(Name=\"Dock\",Path=(\"/Game/Maps/Dock.Dock\"),Size=(X=1,Y=2))\r\n";
	std::string Bytes = "\xFF\xFE";
	// Little-endian order puts the low byte first: 'A' (0x0041) is written as 41 00.
	for (char16_t C : Text) { Bytes.push_back(static_cast<char>(C & 0xFF)); Bytes.push_back(static_cast<char>(C >> 8)); }
	Project.Write("Config/DefaultVessaGameplayTask.ini", Bytes);
	const FConfigCacheIni Config = Project.MakeCache();

	TArray<FString> Maps;
	// The configuration is found by its bare name, without the Default prefix or the .ini ending.
	ASSERT_EQ(Config.GetArray(TEXT("/Script/Marrowvale.MapList"), TEXT("Maps"), Maps, TEXT("VessaGameplayTask")), 2);
	FStructTextValue Dock;
	ASSERT_TRUE(FStructText::Parse(Maps[1], Dock));
	// Field names match without regard to case, so "name" finds Name.
	EXPECT_EQ(Dock.FindField(TEXT("name"))->GetText().ToUTF8(), "Dock");
	EXPECT_EQ((*Dock.FindField(TEXT("Path")))[0].GetText().ToUTF8(), "/Game/Maps/Dock.Dock");
	EXPECT_EQ(Dock.FindField(TEXT("Size"))->FindField(TEXT("Y"))->GetText().ToUTF8(), "2");
}

TEST(ConfigCacheIniTest, ConsoleVariablesSectionSetsVariables)
{
	FTempProject Project;
	Project.Write("Config/DefaultEngine.ini",
		"[ConsoleVariables]\n"
		"Test.Config.Registered=5\n"
		"Test.Config.Typed=6\n"
		"Test.Config.Later=7\n");
	FConfigCacheIni Config = Project.MakeCache();
	FConfigCacheIni* const Saved = GConfig;
	// ApplyCVarSettingsFromIni takes no cache argument and works from this global. Config is a
	// local, so the saved pointer must be back before the test returns.
	GConfig = &Config;

	IConsoleManager& Manager = IConsoleManager::Get();
	IConsoleVariable* Registered = Manager.RegisterConsoleVariable(TEXT("Test.Config.Registered"), 1, TEXT(""));
	IConsoleVariable* Typed = Manager.RegisterConsoleVariable(TEXT("Test.Config.Typed"), 1, TEXT(""));
	Typed->Set(TEXT("9"), ECVF_SetByConsole);
	ApplyCVarSettingsFromIni(TEXT("ConsoleVariables"), *GEngineIni, ECVF_SetBySystemSettingsIni);
	// Registered only after the settings were applied, so 7 has to be remembered by name until now
	// and then win over the default of 1.
	IConsoleVariable* Later = Manager.RegisterConsoleVariable(TEXT("Test.Config.Later"), 1, TEXT(""));
	GConfig = Saved;

	EXPECT_EQ(Registered->GetInt(), 5);
	EXPECT_EQ(Typed->GetInt(), 9) << "what was typed at the console wins";
	EXPECT_EQ(Later->GetInt(), 7) << "a variable registered after the file was read still gets its value";
	// The manager outlives the test, so its names are taken out again.
	for (IConsoleVariable* Variable : {Registered, Typed, Later}) Manager.UnregisterConsoleObject(Variable, false);
}

TEST(StructTextTest, ReadsNestedGroupsQuotesAndPlainText)
{
	FStructTextValue Value;
	FString Error;
	ASSERT_TRUE(FStructText::Parse(TEXT(" (A=1, B=\"x\\\"y\" ,C=(X=1,Y=2),D=(\"/Game/Maps/A.A\"),E=NSLOCTEXT(\"ns\",\"key\",\"a, b\"),F=,G=()) "), Value, &Error))
		<< Error.ToUTF8();
	ASSERT_TRUE(Value.IsGroup());
	// Seven fields, A to G. The commas inside C, D and the NSLOCTEXT call do not split the outer
	// group.
	ASSERT_EQ(Value.Num(), 7);
	EXPECT_EQ(Value.GetFields()[0].Name.ToUTF8(), "A");
	EXPECT_EQ(Value[0].GetText().ToUTF8(), "1");
	EXPECT_TRUE(Value[1].IsQuoted());
	EXPECT_EQ(Value[1].GetText().ToUTF8(), "x\"y");
	EXPECT_EQ(Value.FindField(TEXT("c"))->FindField(TEXT("Y"))->GetText().ToUTF8(), "2");
	const FStructTextValue* D = Value.FindField(TEXT("D"));
	ASSERT_TRUE(D->IsGroup());
	ASSERT_EQ(D->Num(), 1);
	EXPECT_TRUE(D->GetFields()[0].Name.IsEmpty());
	EXPECT_EQ((*D)[0].GetText().ToUTF8(), "/Game/Maps/A.A");
	// Text with its own parentheses is kept as one raw value, quotes and inner commas included.
	EXPECT_EQ(Value.FindField(TEXT("E"))->GetText().ToUTF8(), "NSLOCTEXT(\"ns\",\"key\",\"a, b\")");
	// Nothing after the equals sign gives an empty text, whereas () below gives a group with no
	// fields.
	EXPECT_EQ(Value.FindField(TEXT("F"))->GetText().ToUTF8(), "");
	EXPECT_TRUE(Value.FindField(TEXT("G"))->IsGroup());
	EXPECT_EQ(Value.FindField(TEXT("G"))->Num(), 0);
	EXPECT_EQ(Value.FindField(TEXT("Missing")), nullptr);

	// Map pairs and plain arrays are groups of bare values.
	ASSERT_TRUE(FStructText::Parse(TEXT("((\"k1\", 1),(\"k2\", 2),)"), Value));
	// The comma before the last parenthesis adds no empty third entry.
	ASSERT_EQ(Value.Num(), 2);
	EXPECT_EQ(Value[1][0].GetText().ToUTF8(), "k2");
	EXPECT_EQ(Value[1][1].GetText().ToUTF8(), "2");

	ASSERT_TRUE(FStructText::Parse(TEXT("/Script/Engine.Actor"), Value));
	EXPECT_FALSE(Value.IsGroup());
	EXPECT_EQ(Value.GetText().ToUTF8(), "/Script/Engine.Actor");

	// A stream keeps its place after one value.
	const FString Stream = TEXT("(X=1) rest");
	int32 Position = 0;
	ASSERT_TRUE(FStructText::ParseValue(Stream, Position, Value));
	// "(X=1)" is five characters long, so the position now stands on the blank before "rest".
	EXPECT_EQ(Position, 5);
}

TEST(StructTextTest, MalformedTextFailsCleanly)
{
	struct FCase { const TCHAR* Text; const char* Error; };
	// Positions in messages count from 1. "(A=1" has four characters, so the missing parenthesis
	// is reported at 5, just past the end; an unterminated string is reported at its opening
	// quote. In "(A=f(1)" the only closing parenthesis belongs to f(, which leaves the group open.
	const FCase Cases[] = {
		{TEXT("(A=1"), "missing ')' at character 5"},
		{TEXT("(A=\"x)"), "unterminated quoted string at character 4"},
		{TEXT("(A=\"x\"y)"), "expected ',' or ')' after a quoted string at character 7"},
		{TEXT("(A=1))"), "unexpected text after the value at character 6"},
		{TEXT("(A=(1,2"), "missing ')' at character 8"},
		{TEXT("(A=f(1)"), "missing ')' at character 8"},
	};
	for (const FCase& Case : Cases)
	{
		FStructTextValue Value;
		// Fills the output first, so that a failed parse that cleared or half-wrote it would lose
		// Keep.
		ASSERT_TRUE(FStructText::Parse(TEXT("(Keep=1)"), Value));
		FString Error;
		EXPECT_FALSE(FStructText::Parse(Case.Text, Value, &Error)) << FString(Case.Text).ToUTF8();
		EXPECT_EQ(Error.ToUTF8(), Case.Error) << FString(Case.Text).ToUTF8();
		EXPECT_NE(Value.FindField(TEXT("Keep")), nullptr) << "a failed parse leaves the output alone";
	}
	// Deep nesting is refused, not followed down the stack.
	FString Deep = FString::ChrN(10000, TEXT('(')) + FString::ChrN(10000, TEXT(')'));
	FStructTextValue Value;
	FString Error;
	EXPECT_FALSE(FStructText::Parse(Deep, Value, &Error));
	// The text opens with 10000 parentheses, so character 65 is the 65th level: 64 are accepted
	// and the next one is refused.
	EXPECT_EQ(Error.ToUTF8(), "groups nested too deeply at character 65");
}
