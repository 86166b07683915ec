/*
 * Checks JSON writing, reading and typed field access. One document holding every kind of value is
 * built in code, written in the pretty and condensed layouts, compared with exact text and read
 * back. Further tests drive the writer directly, feed the reader odd or malformed text, and ask
 * fields for kinds they may not have. The small helpers tie a document to a string writer or
 * reader, so most tests deal in plain strings.
 */
#include "CoreMinimal.h"
#include "Misc/FileHelper.h"
#include "Misc/OutputDeviceCapture.h"
#include "Serialization/JsonSerializer.h"
#include "TempDirectory.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace
{
using FCondensedWriterFactory = TJsonWriterFactory<TCHAR, TCondensedJsonPrintPolicy<TCHAR>>;

FString Pretty(const TSharedPtr<FJsonObject>& Object)
{
	// Object must not be null, because a shared reference has no null state.
	FString Out;
	EXPECT_TRUE(FJsonSerializer::Serialize(Object.ToSharedRef(), TJsonWriterFactory<>::Create(&Out)));
	return Out;
}

FString Condensed(const TSharedPtr<FJsonObject>& Object)
{
	FString Out;
	EXPECT_TRUE(FJsonSerializer::Serialize(Object.ToSharedRef(), FCondensedWriterFactory::Create(&Out)));
	return Out;
}

// Success is judged by the returned pointer, which is null when the text is malformed or its root
// is not an object. The message comes from the reader, so the reader is kept in a local until it
// has been asked.
TSharedPtr<FJsonObject> Parse(const FString& Text, FString* OutError = nullptr)
{
	TSharedPtr<FJsonObject> Object;
	const TSharedRef<TJsonReader<>> Reader = TJsonReaderFactory<>::Create(Text);
	FJsonSerializer::Deserialize(Reader, Object);
	if (OutError) *OutError = Reader->GetErrorMessage();
	return Object;
}

TSharedPtr<FJsonValue> Str(const TCHAR* S) { return MakeShared<FJsonValueString>(FString(S)); }

// A device file as the registry writes it, with every kind of value in it.
TSharedPtr<FJsonObject> MakeDeviceDocument()
{
	// Fields are written in the order they are added here, so moving a line means changing both
	// expected texts.
	TSharedPtr<FJsonObject> Device = MakeShared<FJsonObject>();
	Device->SetStringField(TEXT("key"), TEXT("ab12"));
	Device->SetBoolField(TEXT("weak"), false);
	Device->SetNumberField(TEXT("version"), 1);
	Device->SetNumberField(TEXT("firstSeen"), 1766325600);
	Device->SetBoolField(TEXT("banned"), true);
	Device->SetStringField(TEXT("reason"), TEXT("该账号已被封禁"));
	Device->SetStringField(TEXT("operator"), TEXT("a\"b\\c\nd\te\x01/"));
	Device->SetArrayField(TEXT("candidates"), {});
	Device->SetArrayField(TEXT("ips"), {Str(TEXT("10.0.0.1")), Str(TEXT("10.0.0.2"))});

	TSharedPtr<FJsonObject> Block = MakeShared<FJsonObject>();
	Block->SetNumberField(TEXT("version"), 3);
	Block->SetNumberField(TEXT("ratio"), 0.1);
	// The three numbers fix how fractions, small and large values are spelled: 0.1 gets no extra
	// digits, -1.5e-7 has a two-digit exponent, and 1e20 is written out in full.
	Block->SetNumberField(TEXT("small"), -1.5e-7);
	Block->SetNumberField(TEXT("large"), 1e20);
	TSharedPtr<FJsonObject> Blocks = MakeShared<FJsonObject>();
	Blocks->SetObjectField(TEXT("Basic"), Block);
	Blocks->SetObjectField(TEXT("Empty"), MakeShared<FJsonObject>());

	TSharedPtr<FJsonObject> Root = MakeShared<FJsonObject>();
	Root->SetNumberField(TEXT("version"), 1);
	Root->SetArrayField(TEXT("devices"), {MakeShared<FJsonValueObject>(Device)});
	Root->SetObjectField(TEXT("blocks"), Blocks);
	// Array elements have no key, so each kind, nested arrays included, must get its own line and
	// indent.
	Root->SetArrayField(TEXT("mixed"), {MakeShared<FJsonValueNumber>(-2), MakeShared<FJsonValueNull>(), MakeShared<FJsonValueBoolean>(true),
		MakeShared<FJsonValueArray>(TArray<TSharedPtr<FJsonValue>>{}), MakeShared<FJsonValueArray>(TArray<TSharedPtr<FJsonValue>>{Str(TEXT("x"))})});
	return Root;
}

// Layout rules to keep: an array opens on the line of its key, while an object under a key opens
// on the next line at the same indent. An empty array stays as [] but an empty object takes two
// lines. No line break follows the last brace.
const TCHAR* const DevicePretty =
	TEXT("{\n")
	TEXT("\t\"version\": 1,\n")
	TEXT("\t\"devices\": [\n")
	TEXT("\t\t{\n")
	TEXT("\t\t\t\"key\": \"ab12\",\n")
	TEXT("\t\t\t\"weak\": false,\n")
	TEXT("\t\t\t\"version\": 1,\n")
	TEXT("\t\t\t\"firstSeen\": 1766325600,\n")
	TEXT("\t\t\t\"banned\": true,\n")
	TEXT("\t\t\t\"reason\": \"该账号已被封禁\",\n")
	TEXT("\t\t\t\"operator\": \"a\\\"b\\\\c\\nd\\te\\u0001/\",\n")
	TEXT("\t\t\t\"candidates\": [],\n")
	TEXT("\t\t\t\"ips\": [\n")
	TEXT("\t\t\t\t\"10.0.0.1\",\n")
	TEXT("\t\t\t\t\"10.0.0.2\"\n")
	TEXT("\t\t\t]\n")
	TEXT("\t\t}\n")
	TEXT("\t],\n")
	TEXT("\t\"blocks\":\n")
	TEXT("\t{\n")
	TEXT("\t\t\"Basic\":\n")
	TEXT("\t\t{\n")
	TEXT("\t\t\t\"version\": 3,\n")
	TEXT("\t\t\t\"ratio\": 0.1,\n")
	TEXT("\t\t\t\"small\": -1.5e-07,\n")
	TEXT("\t\t\t\"large\": 100000000000000000000\n")
	TEXT("\t\t},\n")
	TEXT("\t\t\"Empty\":\n")
	TEXT("\t\t{\n")
	TEXT("\t\t}\n")
	TEXT("\t},\n")
	TEXT("\t\"mixed\": [\n")
	TEXT("\t\t-2,\n")
	TEXT("\t\tnull,\n")
	TEXT("\t\ttrue,\n")
	TEXT("\t\t[],\n")
	TEXT("\t\t[\n")
	TEXT("\t\t\t\"x\"\n")
	TEXT("\t\t]\n")
	TEXT("\t]\n")
	TEXT("}");
}

TEST(FJsonTest, PrettyLayoutIsExactAndRoundTrips)
{
	const FString Written = Pretty(MakeDeviceDocument());
	// Comparing as UTF-8 lets a failure print readable text.
	EXPECT_EQ(Written.ToUTF8(), FString(DevicePretty).ToUTF8());

	// Read back and written again, byte for byte.
	FString Error;
	const TSharedPtr<FJsonObject> Back = Parse(Written, &Error);
	ASSERT_TRUE(Back.IsValid()) << Error.ToUTF8();
	EXPECT_EQ(Pretty(Back).ToUTF8(), Written.ToUTF8());
	// Comparing the trees as well catches a value that changed its kind but still prints the same.
	EXPECT_TRUE(FJsonValue::CompareEqual(FJsonValueObject(Back), FJsonValueObject(MakeDeviceDocument())));

	// And through a file in the encoding the stores use (UTF-16LE here, for the Chinese text).
	FTempDirectory Temp;
	const FString Path = Temp / "Saved/TarnNet/Devices.json";
	ASSERT_TRUE(FFileHelper::SaveStringToFileAtomic(Written, *Path));
	TArray<uint8> Bytes;
	ASSERT_TRUE(FFileHelper::LoadFileToArray(Bytes, *Path));
	// Stops here if the file is too short for the two reads below.
	ASSERT_GE(Bytes.Num(), 2);
	// FF FE is the byte order mark of UTF-16LE.
	EXPECT_EQ(Bytes[0], 0xFF);
	EXPECT_EQ(Bytes[1], 0xFE);
	FString Loaded;
	ASSERT_TRUE(FFileHelper::LoadFileToString(Loaded, *Path));
	const TSharedPtr<FJsonObject> FromFile = Parse(Loaded);
	ASSERT_TRUE(FromFile.IsValid());
	EXPECT_EQ(Pretty(FromFile).ToUTF8(), Written.ToUTF8());
}

TEST(FJsonTest, CondensedLayout)
{
	// Same document and same field order as the pretty text, with no white space outside strings.
	EXPECT_EQ(Condensed(MakeDeviceDocument()).ToUTF8(),
		FString(TEXT("{\"version\":1,\"devices\":[{\"key\":\"ab12\",\"weak\":false,\"version\":1,\"firstSeen\":1766325600,\"banned\":true,")
			TEXT("\"reason\":\"该账号已被封禁\",\"operator\":\"a\\\"b\\\\c\\nd\\te\\u0001/\",\"candidates\":[],\"ips\":[\"10.0.0.1\",\"10.0.0.2\"]}],")
			TEXT("\"blocks\":{\"Basic\":{\"version\":3,\"ratio\":0.1,\"small\":-1.5e-07,\"large\":100000000000000000000},\"Empty\":{}},")
			TEXT("\"mixed\":[-2,null,true,[],[\"x\"]]}")).ToUTF8());
	TSharedPtr<FJsonObject> Empty = MakeShared<FJsonObject>();
	EXPECT_EQ(Condensed(Empty).ToUTF8(), "{}");
	// An empty root follows the rule for empty objects: the braces stand on two lines.
	EXPECT_EQ(Pretty(Empty).ToUTF8(), "{\n}");
}

TEST(FJsonTest, NumberText)
{
	struct FCase { double Value; const char* Text; };
	// 9007199254740993 is 2^53 + 1, which a double cannot hold, so the literal itself rounds to
	// ...992. Negative zero loses its sign, 1e21 switches to an exponent, and NaN and infinity
	// become null because JSON has no number for them.
	const FCase Cases[] = {
		{1, "1"}, {-0.0, "0"}, {1766325600, "1766325600"}, {9007199254740993.0, "9007199254740992"}, {-42, "-42"},
		{0.5, "0.5"}, {1.0 / 3.0, "0.3333333333333333"}, {1e21, "1e+21"}, {123.25, "123.25"},
		{std::numeric_limits<double>::quiet_NaN(), "null"}, {std::numeric_limits<double>::infinity(), "null"},
	};
	for (const FCase& C : Cases)
	{
		FString Out;
		UE::Json::AppendNumber(Out, C.Value);
		EXPECT_EQ(Out.ToUTF8(), C.Text);
	}
	// The writer's integer forms keep every digit.
	FString Out;
	const TSharedRef<TJsonWriter<>> Writer = TJsonWriterFactory<>::Create(&Out);
	Writer->WriteObjectStart();
	// The same 2^53 + 1 as an int64 must not pass through a double, or its last digit would turn
	// into 2.
	Writer->WriteValue(TEXT("big"), static_cast<int64>(9007199254740993LL));
	Writer->WriteValue(TEXT("name"), TEXT("x"));
	Writer->WriteArrayStart(TEXT("list"));
	Writer->WriteValue(static_cast<int32>(7));
	Writer->WriteObjectStart();
	Writer->WriteObjectEnd();
	Writer->WriteArrayEnd();
	Writer->WriteObjectEnd();
	// Close succeeds once every object and array that was opened has been ended.
	EXPECT_TRUE(Writer->Close());
	EXPECT_EQ(Out.ToUTF8(), "{\n\t\"big\": 9007199254740993,\n\t\"name\": \"x\",\n\t\"list\": [\n\t\t7,\n\t\t{\n\t\t}\n\t]\n}");
}

TEST(FJsonTest, QuotingEscapesAtEveryPositionAndOnlyWhatNeedsIt)
{
	// Each unit that needs an escape, at every place in texts of one to nine units, among
	// neighbours whose upper or lower byte looks like one (0x2200, 0x5C41, 0x1F00, 0x8022, 0xFFFF):
	// plain text is tested several units at a time, and none may leak into the next.
	const struct { TCHAR Unit; const TCHAR* Escaped; } Specials[] = {
		{u'"', TEXT("\\\"")}, {u'\\', TEXT("\\\\")}, {u'\n', TEXT("\\n")}, {u'\t', TEXT("\\t")},
		{u'\b', TEXT("\\b")}, {u'\f', TEXT("\\f")}, {u'\r', TEXT("\\r")}, {0x01, TEXT("\\u0001")}, {0x1F, TEXT("\\u001f")},
		{0x00, TEXT("\\u0000")},
	};
	const TCHAR Plain[] = {u'a', 0x2200, 0x5C41, 0x1F00, 0x8022, 0xFFFF, u' ', 0x0122, u'~'};
	for (const auto& Special : Specials)
	{
		// Nine lengths with every position give 45 texts for each special unit.
		for (int32 Len = 1; Len <= 9; ++Len)
		{
			for (int32 At = 0; At < Len; ++At)
			{
				FString Value;
				FString Expected(TEXT("\""));
				for (int32 I = 0; I < Len; ++I)
				{
					// Adding Len shifts the neighbours from one length to the next. For Len 3 and
					// At 1 the text is Plain[3], the special unit, Plain[5].
					const TCHAR Unit = I == At ? Special.Unit : Plain[(I + Len) % 9];
					Value.AppendChar(Unit);
					if (I == At) Expected += Special.Escaped;
					else Expected.AppendChar(Unit);
				}
				Expected += TEXT("\"");
				// The text starts with an x to show that AppendQuoted adds to the string and does
				// not replace it.
				FString Out(TEXT("x"));
				UE::Json::AppendQuoted(Out, Value);
				// An ASSERT stops at the first bad text; the loops would otherwise repeat one
				// fault hundreds of times.
				ASSERT_EQ(Out.ToUTF8(), (TEXT("x") + Expected).ToUTF8()) << "unit " << static_cast<int>(Special.Unit) << " at " << At << " of " << Len;
			}
		}
	}
	FString Out;
	UE::Json::AppendQuoted(Out, FString());
	EXPECT_EQ(Out.ToUTF8(), "\"\"");
}

TEST(FJsonTest, PrettyIndentHoldsAtEveryDepth)
{
	// Keyed values at depths on both sides of where the indent stops coming from one prepared
	// run of tabs: each line keeps one tab per level and the comma of the line before.
	constexpr int32 Depth = 20;
	FString Out;
	const TSharedRef<TJsonWriter<>> Writer = TJsonWriterFactory<>::Create(&Out);
	Writer->WriteObjectStart();
	// The expected text is built next to the writer calls, one Line for each line the writer
	// should produce.
	std::string Expected = "{";
	const auto Line = [&Expected](int32 Level, const std::string& Text) {
		// The break comes before the text, so the opening brace stands first and nothing trails
		// the last line.
		Expected.push_back('\n');
		Expected.append(static_cast<size_t>(Level), '\t');
		Expected.append(Text);
	};
	// Each level writes a number and then opens an object that holds the next level. Level 1 gives
	// "n": 1, with its comma, then "o": and { on lines of their own, all behind one tab.
	for (int32 Level = 1; Level <= Depth; ++Level)
	{
		Writer->WriteValue(TEXT("n"), Level);
		Writer->WriteObjectStart(TEXT("o"));
		Line(Level, "\"n\": " + std::to_string(Level) + ",");
		Line(Level, "\"o\":");
		Line(Level, "{");
	}
	// Closing runs from the deepest level outwards. No brace gets a comma, since "o" is the last
	// member of its object.
	for (int32 Level = Depth; Level >= 1; --Level)
	{
		Writer->WriteObjectEnd();
		Line(Level, "}");
	}
	// Ends the root object, whose brace has no tab.
	Writer->WriteObjectEnd();
	Expected += "\n}";
	EXPECT_TRUE(Writer->Close());
	EXPECT_EQ(Out.ToUTF8(), Expected);
}

TEST(FJsonTest, WriterRefusesMalformedCalls)
{
	FString Out;
	const TSharedRef<TJsonWriter<>> Writer = TJsonWriterFactory<>::Create(&Out);
	Writer->WriteArrayStart();
	// Both wrong calls must leave the output as it was, which is why the text below is a plain
	// empty array.
	Writer->WriteValue(TEXT("key"), 1); // a keyed value has no place in an array
	Writer->WriteObjectEnd();           // nor does an object's end
	Writer->WriteArrayEnd();
	// The brackets balance, yet Close still reports the refused calls: an error stays with the
	// writer.
	EXPECT_FALSE(Writer->Close());
	EXPECT_EQ(Out.ToUTF8(), "[]");

	FString Unfinished;
	const TSharedRef<TJsonWriter<>> Open = TJsonWriterFactory<>::Create(&Unfinished);
	Open->WriteObjectStart();
	// Here no call was wrong; the object was simply never ended.
	EXPECT_FALSE(Open->Close());
}

TEST(FJsonTest, ReadsAnyWhiteSpaceAndUnicode)
{
	const TSharedPtr<FJsonObject> Object = Parse(TEXT("\xFEFF \r\n\t{ \"a\" :\r\n [ 1 ,\t2.5e1 ,-0.25 ] ,\"s\":\"\\u8be5\\ud83c\\udca1\\/\\\"\"  ,\"k\":\"该\"}\r\n"));
	ASSERT_TRUE(Object.IsValid());
	const TArray<TSharedPtr<FJsonValue>>* Array = nullptr;
	ASSERT_TRUE(Object->TryGetArrayField(TEXT("a"), Array));
	ASSERT_EQ(Array->Num(), 3);
	EXPECT_EQ((*Array)[1]->AsNumber(), 25.0);
	EXPECT_EQ((*Array)[2]->AsNumber(), -0.25);
	EXPECT_EQ(Object->GetStringField(TEXT("s")).GetStdString(), std::u16string(u"\u8be5\U0001F0A1/\""));
	EXPECT_EQ(Object->GetStringField(TEXT("k")).GetStdString(), std::u16string(u"该"));

	// Numbers beyond the integer types still read, as doubles.
	TSharedPtr<FJsonValue> Value;
	// The first number is 2^64, one past the largest uint64, and the second lies one below the
	// smallest int64.
	ASSERT_TRUE(FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(TEXT("[18446744073709551616, -9223372036854775809, 1e308]")), Value));
	EXPECT_EQ(Value->AsArray()[0]->AsNumber(), 18446744073709551616.0);
	EXPECT_EQ(Value->AsArray()[2]->AsNumber(), 1e308);
	// Read as a value, the root may be a bare string; the Parse helper would refuse this text.
	ASSERT_TRUE(FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(TEXT(" \"just text\" ")), Value));
	EXPECT_TRUE(Value->AsString().Equals(TEXT("just text")));
}

TEST(FJsonTest, MalformedInputFailsCleanly)
{
	// Covers missing parts, trailing commas, text after the root, a leading zero, an unknown
	// escape, half a surrogate pair, a raw tab inside a string, and comments.
	const TCHAR* Cases[] = {
		TEXT(""), TEXT("   "), TEXT("{"), TEXT("{\"a\":}"), TEXT("[1,]"), TEXT("{\"a\" 1}"), TEXT("{\"a\":1,}"), TEXT("tru"), TEXT("{}x"),
		TEXT("{'a':1}"), TEXT("[1 2]"), TEXT("\"open"), TEXT("NaN"), TEXT("01"), TEXT("[\"\\x\"]"), TEXT("{\"a\":\"\\ud800\"}"),
		TEXT("[\"tab\there\"]"), TEXT("// comment\n{}"), TEXT("{\"a\":1}{\"b\":2}"),
	};
	for (const TCHAR* Text : Cases)
	{
		FString Error;
		EXPECT_FALSE(Parse(Text, &Error).IsValid()) << FString(Text).ToUTF8();
		// Every refusal must also give a reason.
		EXPECT_FALSE(Error.IsEmpty()) << FString(Text).ToUTF8();
	}
	FString Error;
	EXPECT_FALSE(Parse(TEXT("{\"a\":}"), &Error).IsValid());
	// Lines and columns count from 1: in {"a":} the brace that stands where a value should be is
	// the sixth character.
	EXPECT_TRUE(Error.StartsWith(TEXT("parse error at line 1, column 6"))) << Error.ToUTF8();

	// A root of the wrong kind is refused by the typed readers.
	EXPECT_FALSE(Parse(TEXT("[{}]"), &Error).IsValid());
	EXPECT_TRUE(Error.Equals(TEXT("the root is not an object")));
	// The array starts with one element to show that a failed read empties it, unlike a failed
	// Base64 decode, which keeps the old content.
	TArray<TSharedPtr<FJsonValue>> Array = {MakeShared<FJsonValueNull>()};
	EXPECT_FALSE(FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(TEXT("{}")), Array));
	EXPECT_EQ(Array.Num(), 0);
	EXPECT_TRUE(FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(TEXT("[{}, 2]")), Array));
	EXPECT_EQ(Array.Num(), 2);
}

TEST(FJsonTest, NestingIsBounded)
{
	// Even levels are arrays and odd ones objects, so both count towards the limit: a depth of 3
	// gives [{"k":[1]}].
	auto Nested = [](int32 Depth)
	{
		FString Text;
		for (int32 I = 0; I < Depth; ++I) Text += (I % 2) ? TEXT("{\"k\":") : TEXT("[");
		Text += TEXT("1");
		// Closers run in reverse, so each matches the opener of its own level.
		for (int32 I = Depth - 1; I >= 0; --I) Text += (I % 2) ? TEXT("}") : TEXT("]");
		return Text;
	};
	TSharedPtr<FJsonValue> Value;
	// Exactly MaxDepth levels must still read; one more is refused below.
	EXPECT_TRUE(FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Nested(FJsonSerializer::MaxDepth)), Value));
	const TSharedRef<TJsonReader<>> TooDeep = TJsonReaderFactory<>::Create(Nested(FJsonSerializer::MaxDepth + 1));
	EXPECT_FALSE(FJsonSerializer::Deserialize(TooDeep, Value));
	EXPECT_TRUE(TooDeep->GetErrorMessage().Contains(TEXT("deeper than 512")));
	// Value held the result of the first read, so this shows that a failure clears it.
	EXPECT_FALSE(Value.IsValid());
	// A hostile file of a million brackets is refused, not followed down.
	EXPECT_FALSE(FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(FString::ChrN(1000000, u'[')), Value));
}

TEST(FJsonTest, TypedFieldAccess)
{
	const TSharedPtr<FJsonObject> Object = Parse(TEXT(
		"{\"n\":2.5,\"neg\":-2.5,\"huge\":1e10,\"s\":\"12\",\"word\":\"yes\",\"b\":true,\"arr\":[\"x\",3,null],\"obj\":{\"i\":1},\"nil\":null,\"User\":\"first\",\"user\":\"second\"}"));
	ASSERT_TRUE(Object.IsValid());

	int32 Int = 0;
	EXPECT_TRUE(Object->TryGetNumberField(TEXT("n"), Int));
	// TryGetNumberField rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3, while
	// GetIntegerField cuts the fraction off and gives 2.
	EXPECT_EQ(Int, 3);
	EXPECT_TRUE(Object->TryGetNumberField(TEXT("neg"), Int));
	EXPECT_EQ(Int, -3);
	EXPECT_EQ(Object->GetIntegerField(TEXT("n")), 2);
	// 1e10 does not fit an int32: the call fails and must leave the 99 in place, where the int64
	// read below succeeds.
	Int = 99;
	EXPECT_FALSE(Object->TryGetNumberField(TEXT("huge"), Int));
	EXPECT_EQ(Int, 99);
	int64 Long = 0;
	EXPECT_TRUE(Object->TryGetNumberField(TEXT("huge"), Long));
	EXPECT_EQ(Long, 10000000000LL);
	uint32 Unsigned = 5;
	// A negative number is refused for an unsigned type rather than wrapped round.
	EXPECT_FALSE(Object->TryGetNumberField(TEXT("neg"), Unsigned));
	double Number = 0;
	// Text that spells a number converts; "yes" does not, though it does read as a bool further
	// down.
	EXPECT_TRUE(Object->TryGetNumberField(TEXT("s"), Number));
	EXPECT_EQ(Number, 12.0);
	EXPECT_FALSE(Object->TryGetNumberField(TEXT("word"), Number));
	EXPECT_FALSE(Object->TryGetNumberField(TEXT("obj"), Number));

	FString Text;
	// Numbers and bools convert to text, but arrays and null do not.
	EXPECT_TRUE(Object->TryGetStringField(TEXT("n"), Text));
	EXPECT_TRUE(Text.Equals(TEXT("2.5")));
	EXPECT_TRUE(Object->TryGetStringField(TEXT("b"), Text));
	EXPECT_TRUE(Text.Equals(TEXT("true")));
	EXPECT_FALSE(Object->TryGetStringField(TEXT("arr"), Text));
	EXPECT_FALSE(Object->TryGetStringField(TEXT("nil"), Text));
	EXPECT_FALSE(Object->TryGetStringField(TEXT("absent"), Text));
	bool Bool = false;
	EXPECT_TRUE(Object->TryGetBoolField(TEXT("word"), Bool));
	EXPECT_TRUE(Bool);
	EXPECT_FALSE(Object->TryGetBoolField(TEXT("arr"), Bool));

	const TArray<TSharedPtr<FJsonValue>>* Array = nullptr;
	EXPECT_FALSE(Object->TryGetArrayField(TEXT("obj"), Array));
	EXPECT_TRUE(Object->TryGetArrayField(TEXT("arr"), Array));
	TArray<FString> Strings;
	EXPECT_FALSE(Object->TryGetStringArrayField(TEXT("arr"), Strings)); // the null element has no text
	const TSharedPtr<FJsonObject>* Inner = nullptr;
	EXPECT_FALSE(Object->TryGetObjectField(TEXT("arr"), Inner));
	// An ASSERT, since the next line follows the pointer.
	ASSERT_TRUE(Object->TryGetObjectField(TEXT("obj"), Inner));
	EXPECT_EQ((*Inner)->GetIntegerField(TEXT("i")), 1);
	EXPECT_TRUE(Object->HasTypedField<EJson::Null>(TEXT("nil")));
	// HasTypedField looks at the stored kind, so n is no string here even though TryGetStringField
	// can turn it into one.
	EXPECT_FALSE(Object->HasTypedField<EJson::String>(TEXT("n")));

	// Names match without regard to case; a repeated name replaces the value where it stood.
	EXPECT_TRUE(Object->GetStringField(TEXT("USER")).Equals(TEXT("second")));
	TArray<FString> Keys;
	for (const auto& Pair : Object->Values) Keys.Add(Pair.Key);
	// The text names eleven fields, but User and user count as one, which leaves ten.
	ASSERT_EQ(Keys.Num(), 10);
	// The later spelling of the name wins along with its value, in the place of the first.
	EXPECT_TRUE(Keys[9].Equals(TEXT("user")));
	EXPECT_TRUE(Keys[0].Equals(TEXT("n")));

	// Wrong kinds and missing fields give empty values and say so in the log.
	FOutputDeviceCapture Capture;
	EXPECT_TRUE(Object->GetStringField(TEXT("absent")).IsEmpty());
	EXPECT_TRUE(Object->GetArrayField(TEXT("absent")).IsEmpty());
	EXPECT_TRUE(Object->GetObjectField(TEXT("arr"))->Values.Num() == 0);
	// GetField does not convert: a number asked for as a string gives a null value.
	EXPECT_TRUE(Object->GetField<EJson::String>(TEXT("n"))->IsNull());
	EXPECT_EQ(Object->GetField<EJson::Array>(TEXT("arr"))->AsArray().Num(), 3);
	// The absent string logs two lines, one for the missing field and one for reading null as
	// text; the absent array logs only the first kind. The matching array read adds nothing. The
	// list is compared whole, so order counts.
	EXPECT_EQ(Capture.GetLinesUTF8(), (std::vector<std::string>{
		"LogJson: Error: Field absent was not found.",
		"LogJson: Error: Json Value of type 'Null' used as a 'String'.",
		"LogJson: Error: Field absent was not found.",
		"LogJson: Error: Json Value of type 'Array' used as a 'Object'.",
		"LogJson: Error: Field n is of the wrong type.",
	}));

	// Removal ignores case as well: N takes out n.
	Object->RemoveField(TEXT("N"));
	EXPECT_FALSE(Object->HasField(TEXT("n")));
}
