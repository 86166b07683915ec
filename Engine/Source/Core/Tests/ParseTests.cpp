/*
 * Feeds fixed texts to the command line and URL parsers and compares what comes back. The switch
 * and value tests run tables of cases, while the token and line tests read from a stream pointer
 * that each call moves forward, so their expectations must follow the order of the text. The
 * command line test rebuilds one string from an argument array, splits it again, and then stores
 * it as the global command line for lookups by key. The URL tests check parsing, travel from a
 * base URL, and that written text reads back as equal fields.
 */
#include "CoreMinimal.h"
#include "Engine/URL.h"
#include "Misc/CommandLine.h"
#include "Misc/Guid.h"
#include "Misc/Parse.h"

#include <gtest/gtest.h>

namespace
{
struct FParamCase
{
	const TCHAR* Stream;
	const TCHAR* Param;
	bool bExpected;
};

// One lookup of a key and its value. Expected is compared when bFound is true; on a miss the
// output must keep its old content instead.
struct FValueCase
{
	const TCHAR* Stream;
	const TCHAR* Match;
	bool bStopOnSeparator;
	bool bFound;
	const TCHAR* Expected;
};
}

TEST(FParseTest, ParamMatchesWholeSwitchWordsOnly)
{
	// A switch needs a dash or slash at the start of a word and must end at white space or the end
	// of the text, so a longer word or a following "=5" is no match. A near miss doesn't end the
	// search: "-TarnNetTestAdminBanGate" is passed over and the exact switch after it is found.
	// Text inside quotes doesn't count.
	const FParamCase Cases[] = {
		{TEXT("-TarnNetTestAdminBan"), TEXT("TarnNetTestAdminBan"), true},
		{TEXT("Map -log -tarnnettestadminban"), TEXT("TarnNetTestAdminBan"), true},
		{TEXT("/Log"), TEXT("log"), true},
		{TEXT("-TarnNetTestAdminBanGate"), TEXT("TarnNetTestAdminBan"), false},
		{TEXT("-TarnNetTestAdminBanId=5"), TEXT("TarnNetTestAdminBan"), false},
		{TEXT("-TarnNetTestAdminBanGate -TarnNetTestAdminBan"), TEXT("TarnNetTestAdminBan"), true},
		{TEXT("TarnNetTestAdminBan"), TEXT("TarnNetTestAdminBan"), false},
		{TEXT("x-log"), TEXT("log"), false},
		{TEXT("-abslog=\"a -log b\""), TEXT("log"), false},
		{TEXT("-a\t-log\t-b"), TEXT("log"), true},
		{TEXT(""), TEXT("log"), false},
	};
	for (const FParamCase& Case : Cases)
	{
		EXPECT_EQ(FParse::Param(Case.Stream, Case.Param), Case.bExpected)
			<< FString(Case.Stream).ToUTF8() << " / " << FString(Case.Param).ToUTF8();
	}
}

TEST(FParseTest, ValueStringForms)
{
	// With bStopOnSeparator an unquoted value ends at a comma or closing bracket, but not at a
	// semicolon: "m1;x,y" gives "m1;x". Without it "abc)" keeps its bracket. Quotes protect spaces
	// and separators, and an unclosed quote runs to the end of the text. An empty value still
	// counts as found.
	const FValueCase Cases[] = {
		{TEXT("-Port=7777 -log"), TEXT("port="), true, true, TEXT("7777")},
		{TEXT("-abslog=\"/tmp/a b/Room.log\" -log"), TEXT("abslog="), true, true, TEXT("/tmp/a b/Room.log")},
		{TEXT("SETMATCH;match=m1;x,y"), TEXT("match="), true, true, TEXT("m1;x")},
		{TEXT("(Name=abc)"), TEXT("Name="), true, true, TEXT("abc")},
		{TEXT("(Name=abc)"), TEXT("Name="), false, true, TEXT("abc)")},
		{TEXT("-A=1,2"), TEXT("A="), false, true, TEXT("1,2")},
		{TEXT("-Exe=\"C:/x, y)\" -Z"), TEXT("Exe="), true, true, TEXT("C:/x, y)")},
		{TEXT("-Exe=\"unterminated tail"), TEXT("Exe="), true, true, TEXT("unterminated tail")},
		{TEXT("-Empty= -Next"), TEXT("Empty="), true, true, TEXT("")},
		// The first occurrence wins; a key must start a word and never sits inside quotes.
		{TEXT("-K=1 -K=2"), TEXT("K="), true, true, TEXT("1")},
		{TEXT("-rematch=1 match=2"), TEXT("match="), true, true, TEXT("2")},
		{TEXT("-Exe=\"/p/Port=9\" -Port=5"), TEXT("Port="), true, true, TEXT("5")},
		{TEXT("-Other=1"), TEXT("Port="), true, false, TEXT("")},
	};
	for (const FValueCase& Case : Cases)
	{
		// The filled-in start value shows whether a failed lookup wrote to the output.
		FString Out(TEXT("untouched"));
		const bool bFound = FParse::Value(Case.Stream, Case.Match, Out, Case.bStopOnSeparator);
		EXPECT_EQ(bFound, Case.bFound) << FString(Case.Stream).ToUTF8();
		EXPECT_TRUE(Out.Equals(Case.bFound ? FString(Case.Expected) : FString(TEXT("untouched"))))
			<< FString(Case.Stream).ToUTF8() << " -> " << Out.ToUTF8();
	}
}

TEST(FParseTest, ValueNumericBoolAndNameForms)
{
	const TCHAR* Cmd = TEXT("-PORT=23456 -SessionHealthPort=-3 -RoomOwnerPID=4242 -Big=9000000000 -Scale=0.25 -Junk=abc -On=yes -Off=0 -N=Arena");
	// Each start value differs from the expected result, so a call that returns true without
	// writing is caught.
	int32 Port = 0, Health = 0, Junk = 7;
	uint32 Pid = 0;
	int64 Big = 0;
	float Scale = 0;
	double ScaleD = 0;
	bool bOn = false, bOff = true;
	FName Name;
	EXPECT_TRUE(FParse::Value(Cmd, TEXT("port="), Port));
	EXPECT_EQ(Port, 23456);
	EXPECT_TRUE(FParse::Value(Cmd, TEXT("SessionHealthPort="), Health));
	EXPECT_EQ(Health, -3);
	EXPECT_TRUE(FParse::Value(Cmd, TEXT("RoomOwnerPID="), Pid));
	EXPECT_EQ(Pid, 4242u);
	// The value doesn't fit in 32 bits, so this fails if the 64-bit form parses through a narrower
	// type.
	EXPECT_TRUE(FParse::Value(Cmd, TEXT("Big="), Big));
	EXPECT_EQ(Big, 9000000000LL);
	EXPECT_TRUE(FParse::Value(Cmd, TEXT("Scale="), Scale));
	EXPECT_FLOAT_EQ(Scale, 0.25f);
	EXPECT_TRUE(FParse::Value(Cmd, TEXT("Scale="), ScaleD));
	EXPECT_DOUBLE_EQ(ScaleD, 0.25);
	// Finding the key is enough for true: "abc" isn't a number, so 7 is overwritten with 0.
	// Callers can't tell this from a real 0.
	EXPECT_TRUE(FParse::Value(Cmd, TEXT("Junk="), Junk));
	EXPECT_EQ(Junk, 0);
	EXPECT_TRUE(FParse::Bool(Cmd, TEXT("On="), bOn));
	EXPECT_TRUE(bOn);
	EXPECT_TRUE(FParse::Value(Cmd, TEXT("Off="), bOff));
	EXPECT_FALSE(bOff);
	EXPECT_TRUE(FParse::Value(Cmd, TEXT("N="), Name));
	EXPECT_EQ(Name, FName(TEXT("arena")));

	FGuid Guid;
	// The dashes are dropped and the 32 hex digits are cut into four groups of eight: 0000000A,
	// 0000000B, 0000000C and 0000000D, which are 10, 11, 12 and 13.
	EXPECT_TRUE(FParse::Value(TEXT("-TarnNetTestGuestId=0000000A-0000-000B-0000-000C0000000D -x"), TEXT("TarnNetTestGuestId="), Guid));
	EXPECT_EQ(Guid, FGuid(10, 11, 12, 13));
	EXPECT_TRUE(FParse::Value(TEXT("-Id=\"0000000100000002000000030000000F\""), TEXT("Id="), Guid));
	EXPECT_EQ(Guid, FGuid(1, 2, 3, 15));
	// Unlike the integer form, text that can't be read as a GUID gives false and keeps the
	// previous value.
	EXPECT_FALSE(FParse::Value(TEXT("-Id=nothex"), TEXT("Id="), Guid));
	EXPECT_EQ(Guid, FGuid(1, 2, 3, 15));

	int32 Missing = 11;
	EXPECT_FALSE(FParse::Value(Cmd, TEXT("Absent="), Missing));
	EXPECT_EQ(Missing, 11);
}

TEST(FParseTest, TokenKeepsQuotedPartsWhole)
{
	// A token that opens with a quote loses its quotes, while quotes further inside, as in
	// -abslog="a b", stay and just hold the spaces together. Passing true turns an escaped quote
	// into a plain one and doesn't end the token there.
	const TCHAR* Stream = TEXT("  /Game/Maps/Arena?Listen -abslog=\"a b\" \"quoted whole\" \"esc \\\" q\" last");
	EXPECT_TRUE(FParse::Token(Stream, false).Equals(TEXT("/Game/Maps/Arena?Listen")));
	EXPECT_TRUE(FParse::Token(Stream, false).Equals(TEXT("-abslog=\"a b\"")));
	EXPECT_TRUE(FParse::Token(Stream, false).Equals(TEXT("quoted whole")));
	EXPECT_TRUE(FParse::Token(Stream, true).Equals(TEXT("esc \" q")));
	FString Last;
	EXPECT_TRUE(FParse::Token(Stream, Last, false));
	EXPECT_TRUE(Last.Equals(TEXT("last")));
	EXPECT_FALSE(FParse::Token(Stream, Last, false));
}

TEST(FParseTest, LineSplitsAtBreaksPipesAndComments)
{
	// A carriage return with its line feed is one break, a pipe splits unless quoted, and a
	// comment is cut off but leaves the space before it, hence "third ". The blank line before
	// "last" is skipped.
	const TCHAR* Stream = TEXT("first line\r\nsecond|third // note\n\"a|b\"\n\nlast");
	FString Line;
	const TCHAR* Expected[] = {TEXT("first line"), TEXT("second"), TEXT("third "), TEXT("\"a|b\""), TEXT("last")};
	for (const TCHAR* Want : Expected)
	{
		ASSERT_TRUE(FParse::Line(&Stream, Line));
		EXPECT_TRUE(Line.Equals(Want)) << Line.ToUTF8();
	}
	EXPECT_FALSE(FParse::Line(&Stream, Line));

	const TCHAR* Exact = TEXT("a|b // c\r\n\r\nd");
	// Exact mode keeps pipes and comments and returns blank lines too, so an empty Line is not the
	// end of the text; the return value tells that.
	ASSERT_TRUE(FParse::Line(&Exact, Line, true));
	EXPECT_TRUE(Line.Equals(TEXT("a|b // c")));
	ASSERT_TRUE(FParse::Line(&Exact, Line, true));
	EXPECT_TRUE(Line.IsEmpty());
}

TEST(FCommandLineTest, RebuildFromArgvRoundTrips)
{
	// The program path at index 0 is left out of the built string. Arguments with spaces gain
	// quotes: after the equals sign for a key with a value, around the whole argument otherwise.
	const char* Argv[] = {"/opt/mv/Binaries/Linux/Marrowvale", "/Game/Maps/Arena?Listen", "-abslog=/tmp/Saved Logs/Room 1.log",
		"-log", "two words", "-ExecCmds=a b;c", "-Name=\xE5\xB0\x81\xE7\xA6\x81"};
	const int32 Argc = UE_ARRAY_COUNT(Argv);
	const FString Built = FCommandLine::BuildFromArgV(nullptr, Argc, Argv, nullptr);
	EXPECT_TRUE(Built.Equals(FString(
		"/Game/Maps/Arena?Listen -abslog=\"/tmp/Saved Logs/Room 1.log\" -log \"two words\" -ExecCmds=\"a b;c\" -Name=\xE5\xB0\x81\xE7\xA6\x81")))
		<< Built.ToUTF8();

	// Every argument comes back as one token, and values come back without their quotes.
	const TCHAR* Stream = *Built;
	const FString FirstToken = FParse::Token(Stream, false);
	EXPECT_TRUE(FirstToken.Equals(FString(Argv[1])));
	// The first token was already taken above, so counting starts at 1. An empty token ends the
	// loop, which works because none of these arguments is empty.
	int32 Tokens = 1;
	while (!FParse::Token(Stream, false).IsEmpty()) ++Tokens;
	EXPECT_EQ(Tokens, Argc - 1);

	ASSERT_TRUE(FCommandLine::Set(*Built));
	EXPECT_TRUE(FCommandLine::IsInitialized());
	FString AbsLog, Exec, Name;
	EXPECT_TRUE(FParse::Value(FCommandLine::Get(), TEXT("abslog="), AbsLog));
	// Skips the eight characters of "-abslog=" to leave the bare path.
	EXPECT_TRUE(AbsLog.Equals(FString(Argv[2] + 8)));
	EXPECT_TRUE(FParse::Value(FCommandLine::Get(), TEXT("ExecCmds="), Exec, false));
	EXPECT_TRUE(Exec.Equals(TEXT("a b;c")));
	EXPECT_TRUE(FParse::Value(FCommandLine::Get(), TEXT("Name="), Name));
	EXPECT_TRUE(Name.Equals(FString("\xE5\xB0\x81\xE7\xA6\x81")));
	EXPECT_TRUE(FParse::Param(FCommandLine::Get(), TEXT("log")));
	// The command line is shared by the whole process, so it is emptied for whatever runs next.
	FCommandLine::Set(TEXT(""));
}

TEST(FURLTest, ParsesMapsAddressesAndOptions)
{
	FURL Server(TEXT("/Game/Maps/Arena?Listen?ConnectionTimeout=20?listen"));
	EXPECT_TRUE(Server.IsValid());
	EXPECT_TRUE(Server.Map.Equals(TEXT("/Game/Maps/Arena")));
	EXPECT_TRUE(Server.Host.IsEmpty());
	EXPECT_EQ(Server.Op.Num(), 2); // a repeated option replaces the first
	EXPECT_TRUE(Server.HasOption(TEXT("listen")));
	EXPECT_TRUE(FString(Server.GetOption(TEXT("ConnectionTimeout="), TEXT("none"))).Equals(TEXT("20")));
	// The second argument is handed back when the option is absent.
	EXPECT_TRUE(FString(Server.GetOption(TEXT("Missing="), TEXT("none"))).Equals(TEXT("none")));
	EXPECT_FALSE(Server.HasOption(TEXT("Listening")));
	EXPECT_TRUE(Server.IsLocalInternal());

	FURL Client(TEXT("127.0.0.1:23456?Name=Ana?Password=x y#Spawn"));
	EXPECT_TRUE(Client.IsValid());
	EXPECT_TRUE(Client.Host.Equals(TEXT("127.0.0.1")));
	EXPECT_EQ(Client.Port, 23456);
	EXPECT_TRUE(Client.Portal.Equals(TEXT("Spawn")));
	EXPECT_TRUE(FString(Client.GetOption(TEXT("password="), nullptr)).Equals(TEXT("x y")));
	EXPECT_TRUE(Client.ToString().Equals(TEXT("127.0.0.1:23456/?Name=Ana?Password=x y#Spawn"))) << Client.ToString().ToUTF8();

	FURL Local(TEXT("localhost:7000/Game/Maps/Lobby"));
	EXPECT_TRUE(Local.Host.Equals(TEXT("localhost")));
	EXPECT_EQ(Local.Port, 7000);
	// After a host the map loses its leading slash, whereas a URL without a host keeps it, as in
	// "/Game/Maps/Arena" above.
	EXPECT_TRUE(Local.Map.Equals(TEXT("Game/Maps/Lobby")));

	FURL V6(TEXT("unreal://[::1]:8000"));
	// Host holds the address without brackets; they return when host and port are joined, since
	// the address has colons of its own.
	EXPECT_TRUE(V6.Host.Equals(TEXT("::1")));
	EXPECT_EQ(V6.Port, 8000);
	EXPECT_TRUE(V6.GetHostPortString().Equals(TEXT("[::1]:8000")));

	FURL DefaultPort(TEXT("10.0.0.5"));
	EXPECT_EQ(DefaultPort.Port, FURL::UrlConfig.DefaultPort);

	// A port that is not a number, above 65535 or empty makes the whole URL invalid, and the host
	// is cleared as well.
	for (const TCHAR* Bad : {TEXT("10.0.0.5:port"), TEXT("10.0.0.5:70000"), TEXT("host.example:")})
	{
		FURL Invalid(Bad);
		EXPECT_FALSE(Invalid.IsValid()) << FString(Bad).ToUTF8();
		EXPECT_TRUE(Invalid.Host.IsEmpty());
	}
}

TEST(FURLTest, TravelKeepsWhatTheTypeSays)
{
	FURL Base(TEXT("10.1.2.3:9000/Game/Maps/A?Name=Bo#P"));
	// Relative travel keeps host and map and adds to the base options, giving Name=Bo and Team=2.
	FURL Relative(&Base, TEXT("?Team=2"), TRAVEL_Relative);
	EXPECT_TRUE(Relative.Host.Equals(TEXT("10.1.2.3")));
	EXPECT_TRUE(Relative.Map.Equals(TEXT("Game/Maps/A")));
	EXPECT_EQ(Relative.Op.Num(), 2);
	// Partial travel drops the base host, and of the two Name options just the new one is left.
	FURL Partial(&Base, TEXT("/Game/Maps/B?Name=Cy"), TRAVEL_Partial);
	EXPECT_TRUE(Partial.Host.IsEmpty());
	EXPECT_TRUE(Partial.Map.Equals(TEXT("/Game/Maps/B")));
	ASSERT_EQ(Partial.Op.Num(), 1);
	EXPECT_TRUE(Partial.Op[0].Equals(TEXT("Name=Cy")));
	// The key alone, in any letter case, is enough to remove an option with its value.
	Partial.RemoveOption(TEXT("name"));
	EXPECT_EQ(Partial.Op.Num(), 0);
	EXPECT_TRUE(FURL(TEXT("/Game/Maps/B?x")).ToString().Equals(TEXT("/Game/Maps/B?x")));
}

// URLs travel to peers as text: what is written must read back as the same URL.
TEST(FURLTest, WrittenURLsReadBackAsThemselves)
{
	// Letter case is compared strictly in the text fields, and Valid is included, so a text that
	// parses as invalid must also be written as one that does.
	auto SameFields = [](const FURL& A, const FURL& B) {
		return A.Valid == B.Valid && A.Port == B.Port && A.Protocol.Equals(B.Protocol, ESearchCase::CaseSensitive) &&
			A.Host.Equals(B.Host, ESearchCase::CaseSensitive) && A.Map.Equals(B.Map, ESearchCase::CaseSensitive) &&
			A.Portal.Equals(B.Portal, ESearchCase::CaseSensitive) && A.Op == B.Op;
	};
	// Texts whose usual spelling read back as something else, and ordinary ones.
	const TCHAR* const Texts[] = {
		TEXT("C://"), TEXT("////"), TEXT("///x"), TEXT("C://?a=1#p"), TEXT("ftp://"), TEXT("//"),
		TEXT("/Game/Maps/Arena?Listen"), TEXT("127.0.0.1:23456?Name=Ana#Spawn"), TEXT("localhost:7000/Game/Maps/Lobby"),
		TEXT("unreal://[::1]:8000"), TEXT("10.0.0.5"), TEXT("ftp://host.example/x"), TEXT("C:/Game/Maps/A"),
		// Hosts read as bracketed literals themselves.
		TEXT("[[]]/:Ana0 2"), TEXT("[[a]]:9/m"), TEXT("ftp://[[::1]]:5/x"),
	};
	for (const TCHAR* Text : Texts)
	{
		const FURL URL(Text);
		const FString Written = URL.ToString();
		EXPECT_TRUE(SameFields(FURL(*Written), URL)) << FString(Text).ToUTF8() << " written as " << Written.ToUTF8();
	}
	// Fields set by hand, as a game builds a travel URL.
	FURL Built;
	// A one-letter protocol is spelled like a drive letter, so the written form has to keep the
	// two apart.
	Built.Protocol = TEXT("C");
	EXPECT_TRUE(SameFields(FURL(*Built.ToString()), Built)) << Built.ToString().ToUTF8();
	Built.Protocol = FURL::UrlConfig.DefaultProtocol;
	// A map that begins with two slashes could be read back as a host if written as it stands.
	Built.Map = TEXT("//far/away");
	EXPECT_TRUE(SameFields(FURL(*Built.ToString()), Built)) << Built.ToString().ToUTF8();

	// Ordinary URLs keep their spelling byte for byte.
	const struct
	{
		const TCHAR* Text;
		const TCHAR* Written;
	} Kept[] = {
		{TEXT("/Game/Maps/Arena?Listen?Name=Bo"), TEXT("/Game/Maps/Arena?Listen?Name=Bo")},
		{TEXT("127.0.0.1:23456?Name=Ana#Spawn"), TEXT("127.0.0.1:23456/?Name=Ana#Spawn")},
		{TEXT("10.0.0.5"), TEXT("10.0.0.5:7777/")},
		{TEXT("unreal://[::1]:8000"), TEXT("[::1]:8000/")},
		{TEXT("ftp://host.example/x"), TEXT("ftp://host.example:7777/x")},
	};
	for (const auto& Case : Kept) EXPECT_EQ(FURL(Case.Text).ToString().ToUTF8(), FString(Case.Written).ToUTF8()) << FString(Case.Text).ToUTF8();
}

TEST(FURLTest, OptionsStringAndShortMapName)
{
	const FURL URL(TEXT("/Game/Maps/Arena.Arena?Name=Ada?listen"));
	// Each option gets its own leading question mark, in the order given; with no options the
	// result is empty.
	EXPECT_EQ(URL.GetOptionsString(), FString(TEXT("?Name=Ada?listen")));
	// The folders and the repeated name around the dot are reduced to a single "Arena".
	EXPECT_EQ(URL.GetShortMapName(), FString(TEXT("Arena")));
	EXPECT_TRUE(FURL(TEXT("127.0.0.1:7777")).GetOptionsString().IsEmpty());
}
