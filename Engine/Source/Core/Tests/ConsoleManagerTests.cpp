/*
 * Checks the console manager from registration to typed input. Variables and commands registered
 * by static objects exist before the first test starts; the tests find them by name, run input
 * lines against them and compare the printed text, the stored values and what the callbacks
 * recorded. Tests share these objects and the recorder globals, so a value set in one test is seen
 * by the next unless it is put back. Other tests register names at run time and remove them, and
 * the last two change variables from worker threads.
 */
#include "CoreMinimal.h"
#include "HAL/IConsoleManager.h"
#include "Misc/StringOutputDevice.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
// Storage behind Test.Console.Bound. The variable reads and writes this integer itself, so code
// here and the console see each other's changes.
int32 GTestBoundValue = 7;

TAutoConsoleVariable<int32> CVarTestInt(TEXT("Test.Console.Int"), 3, TEXT("An integer.\nSecond help line."));
TAutoConsoleVariable<float> CVarTestFloat(TEXT("Test.Console.Float"), 0.5f, TEXT("A float."));
TAutoConsoleVariable<FString> CVarTestString(TEXT("Test.Console.String"), TEXT("30fps"), TEXT("A string."));
TAutoConsoleVariable<bool> CVarTestBool(TEXT("Test.Console.Bool"), false, TEXT("A bool."));
FAutoConsoleVariableRef CVarTestBound(TEXT("Test.Console.Bound"), GTestBoundValue, TEXT("Bound to module storage."));
TAutoConsoleVariable<int32> CVarTestReadOnly(TEXT("Test.Console.ReadOnly"), 1, TEXT("Cannot be typed."), ECVF_ReadOnly);

// The command lambdas below record their last call here, because a command hands no result back to
// the test.
TArray<FString> GLastArgs;
UWorld* GLastWorld = nullptr;
int32 GPlainRuns = 0;
FAutoConsoleCommand CmdTestPlain(TEXT("Test.Console.Plain"), TEXT("Takes nothing."),
	FConsoleCommandDelegate::CreateLambda([] { ++GPlainRuns; }));
FAutoConsoleCommandWithWorldArgsAndOutputDevice CmdTestFull(TEXT("Test.Console.Full"), TEXT("Takes everything."),
	FConsoleCommandWithWorldArgsAndOutputDeviceDelegate::CreateLambda([](const TArray<FString>& Args, UWorld* World, FOutputDevice& Ar)
		{
			GLastArgs = Args;
			GLastWorld = World;
			Ar.Logf(TEXT("Full ran with %d arguments"), Args.Num());
		}));

std::vector<std::string> Lines(const FString& Text)
{
	TArray<FString> Parts;
	Text.ParseIntoArrayLines(Parts, true);
	std::vector<std::string> Result;
	for (const FString& Part : Parts) Result.push_back(Part.ToUTF8());
	return Result;
}

// Runs one line as if it were typed and returns everything it printed. bHandled, when given, tells
// whether the line named a known object; printed text alone cannot show that, since an unknown
// name prints nothing.
std::string RunLine(const TCHAR* Line, UWorld* World = nullptr, bool* bHandled = nullptr)
{
	FStringOutputDevice Out;
	const bool bResult = IConsoleManager::Get().ProcessUserConsoleInput(Line, Out, World);
	if (bHandled) *bHandled = bResult;
	return Out.ToUTF8();
}
}

TEST(ConsoleManagerTest, StaticRegistrationAndLookupIgnoringCase)
{
	IConsoleManager& Manager = IConsoleManager::Get();
	IConsoleVariable* Int = Manager.FindConsoleVariable(TEXT("test.console.INT"));
	ASSERT_NE(Int, nullptr);
	EXPECT_EQ(Int, CVarTestInt.AsVariable());
	EXPECT_EQ(Int->GetInt(), 3);
	EXPECT_EQ(CVarTestFloat.GetValueOnAnyThread(), 0.5f);
	EXPECT_EQ(CVarTestString.GetValueOnGameThread().ToUTF8(), "30fps");
	// Like the other start values here, 7 holds only while no test that sets the variable has run
	// yet.
	EXPECT_EQ(Manager.FindConsoleVariable(TEXT("Test.Console.Bound"))->GetInt(), 7) << "starts with the module variable's value";
	EXPECT_EQ(Manager.FindConsoleVariable(TEXT("Test.Console.Plain")), nullptr) << "a command is not a variable";
	EXPECT_NE(Manager.FindConsoleObject(TEXT("TEST.console.plain")), nullptr);
	EXPECT_EQ(Manager.FindTConsoleVariableDataInt(TEXT("Test.Console.Int"))->GetValueOnAnyThread(), 3);
	EXPECT_EQ(Manager.FindConsoleObject(TEXT("Test.Console.Missing")), nullptr);
	EXPECT_EQ(Int->GetFlags() & ECVF_FlagMask, 0u);
}

TEST(ConsoleManagerTest, NameValueSetsAndFiresChangeCallbacks)
{
	int32 Callbacks = 0;
	int32 SeenValue = 0;
	IConsoleVariable* Int = CVarTestInt.AsVariable();
	Int->SetOnChangedCallback(FConsoleVariableDelegate::CreateLambda([&](IConsoleVariable* Var) { ++Callbacks; SeenValue = Var->GetInt(); }));
	// One callback slot and one list of listeners are both in use, so a single change raises
	// Callbacks by two.
	const FDelegateHandle Handle = Int->OnChangedDelegate().AddLambda([&](IConsoleVariable*) { ++Callbacks; });

	// The reply repeats the name as it was typed, not as it was registered.
	EXPECT_EQ(RunLine(TEXT("test.console.int 12")), "test.console.int = \"12\"\n");
	EXPECT_EQ(CVarTestInt.GetValueOnGameThread(), 12);
	EXPECT_EQ(Callbacks, 2);
	EXPECT_EQ(SeenValue, 12);

	EXPECT_EQ(Lines(FString(RunLine(TEXT("Test.Console.Int")).c_str())),
		(std::vector<std::string>{"Test.Console.Int = \"12\"      LastSetBy: Console", "An integer.", "Second help line."}));
	// A question mark prints the help alone, without the value.
	EXPECT_EQ(RunLine(TEXT("Test.Console.Int ?")), "An integer.\nSecond help line.\n");

	// Text the variable cannot take is refused and changes nothing.
	EXPECT_EQ(RunLine(TEXT("Test.Console.Int abc")), "Error: Test.Console.Int cannot be set to 'abc'; it stays \"12\"\n");
	// 99999999999 is above the int32 maximum of 2147483647; it is refused rather than clamped or
	// wrapped.
	EXPECT_EQ(RunLine(TEXT("Test.Console.Int 99999999999")), "Error: Test.Console.Int cannot be set to '99999999999'; it stays \"12\"\n");
	EXPECT_EQ(Callbacks, 2);

	// A configuration file read later does not undo what was typed at the console.
	Int->Set(TEXT("40"), ECVF_SetBySystemSettingsIni);
	// Each set carries a priority. The ini source ranks below the console, so 40 is ignored, while
	// a second console set has equal rank and goes through.
	EXPECT_EQ(Int->GetInt(), 12);
	Int->Set(TEXT("41"), ECVF_SetByConsole);
	EXPECT_EQ(Int->GetInt(), 41);

	// Both lambdas capture locals of this test by reference, but the variable lives on. They have
	// to be detached before the test returns, and before the set below.
	Int->OnChangedDelegate().Remove(Handle);
	Int->SetOnChangedCallback(FConsoleVariableDelegate());
	Int->Set(3, ECVF_SetByConsole);

	struct FCase { const TCHAR* Line; const char* Float; const char* Bool; const char* String; };
	// The same text is read by each type in its own way: "+2e1" is 20 as a float, true as a bool
	// and stays as typed in a string. Enclosing quotes are stripped first, so a quoted 0 is false.
	const FCase Cases[] = {
		{TEXT("1.25"), "1.25", "true", "1.25"},
		{TEXT("\"0\""), "0", "false", "0"},
		{TEXT("True"), "1", "true", "True"},
		{TEXT("off"), "0", "false", "off"},
		{TEXT("+2e1"), "20", "true", "+2e1"},
	};
	for (const FCase& Case : Cases)
	{
		RunLine(*(FString(TEXT("Test.Console.Float ")) + Case.Line));
		RunLine(*(FString(TEXT("Test.Console.Bool ")) + Case.Line));
		RunLine(*(FString(TEXT("Test.Console.String ")) + Case.Line));
		EXPECT_EQ(CVarTestFloat->GetString().ToUTF8(), Case.Float) << FString(Case.Line).ToUTF8();
		EXPECT_EQ(CVarTestBool->GetString().ToUTF8(), Case.Bool) << FString(Case.Line).ToUTF8();
		EXPECT_EQ(CVarTestString->GetString().ToUTF8(), Case.String) << FString(Case.Line).ToUTF8();
	}
	RunLine(TEXT("Test.Console.String 30 fps"));
	// The rest of the line is taken as one value, inner blank included, without any quotes.
	EXPECT_EQ(CVarTestString.GetValueOnAnyThread().ToUTF8(), "30 fps");

	RunLine(TEXT("Test.Console.Bound 9"));
	EXPECT_EQ(GTestBoundValue, 9) << "the console writes the module variable";
	GTestBoundValue = 5;
	EXPECT_EQ(CVarTestBound->GetInt(), 5) << "and reads it back";

	EXPECT_EQ(RunLine(TEXT("Test.Console.ReadOnly 2")), "Error: Test.Console.ReadOnly is read only!\n");
	EXPECT_EQ(CVarTestReadOnly.GetValueOnGameThread(), 1);
}

TEST(ConsoleManagerTest, CommandsGetSplitArgumentsWorldAndOutput)
{
	// The address is made up. The command only stores the pointer and the test only compares it,
	// so it must not be followed.
	UWorld* const World = reinterpret_cast<UWorld*>(0x1234);
	bool bHandled = false;
	// Arguments are split at runs of blanks and quotes do not group them, so "b c" arrives as two
	// pieces and the count is 4.
	EXPECT_EQ(RunLine(TEXT("  test.console.full  a   \"b c\"  File=x.json "), World, &bHandled), "Full ran with 4 arguments\n");
	EXPECT_TRUE(bHandled);
	ASSERT_EQ(GLastArgs.Num(), 4);
	EXPECT_EQ(GLastArgs[0].ToUTF8(), "a");
	EXPECT_EQ(GLastArgs[1].ToUTF8(), "\"b");
	EXPECT_EQ(GLastArgs[2].ToUTF8(), "c\"");
	EXPECT_EQ(GLastArgs[3].ToUTF8(), "File=x.json");
	EXPECT_EQ(GLastWorld, World);

	RunLine(TEXT("Test.Console.Full"));
	// A call without arguments delivers an empty list, replacing the four recorded before.
	EXPECT_EQ(GLastArgs.Num(), 0);

	const int32 Before = GPlainRuns;
	RunLine(TEXT("Test.Console.Plain ignored words"));
	EXPECT_EQ(GPlainRuns, Before + 1);

	EXPECT_EQ(RunLine(TEXT("Test.Console.Nothing 1"), nullptr, &bHandled), "");
	EXPECT_FALSE(bHandled);
	RunLine(TEXT("   "), nullptr, &bHandled);
	EXPECT_FALSE(bHandled);
}

TEST(ConsoleManagerTest, HelpListsEveryObjectWithKindValueAndHelp)
{
	FStringOutputDevice Out;
	ASSERT_TRUE(IConsoleManager::Get().ProcessUserConsoleInput(TEXT("help"), Out, nullptr));
	std::vector<std::string> Mine;
	bool bInMine = false;
	for (const std::string& Line : Lines(Out))
	{
		// rfind with position 0 is a starts-with test. Lines indented by four blanks continue the
		// help of the entry above, so they keep its state; other lines end the run.
		if (Line.rfind("Test.Console.", 0) == 0) bInMine = true;
		else if (Line.rfind("    ", 0) != 0) bInMine = false;
		if (bInMine) Mine.push_back(Line);
	}
	CVarTestFloat->Set(0.5f, ECVF_SetByConsole);
	EXPECT_EQ(Lines(Out)[0], "Console variables and commands:");
	// Six variables and two commands, plus the second help line of Test.Console.Int, make nine
	// lines.
	ASSERT_GE(Mine.size(), 9u);
	// Entries come sorted by name. The expected text takes the current values because earlier
	// tests may have changed them.
	EXPECT_EQ(Mine[0], "Test.Console.Bool (bool) = \"" + CVarTestBool->GetString().ToUTF8() + "\": A bool.");
	EXPECT_EQ(Mine[1], "Test.Console.Bound (int) = \"" + CVarTestBound->GetString().ToUTF8() + "\": Bound to module storage.");
	EXPECT_EQ(Mine[3], "Test.Console.Full (command): Takes everything.");
	EXPECT_EQ(Mine[4], "Test.Console.Int (int) = \"" + CVarTestInt->GetString().ToUTF8() + "\": An integer.");
	EXPECT_EQ(Mine[5], "    Second help line.");
	EXPECT_EQ(Mine[6], "Test.Console.Plain (command): Takes nothing.");
}

TEST(ConsoleManagerTest, RunTimeRegistrationUnregistrationAndDeferredValues)
{
	IConsoleManager& Manager = IConsoleManager::Get();
	// The name is not registered yet, so the value waits and then replaces the default of 1 at
	// registration.
	Manager.SetOrDeferVariable(TEXT("Test.Late.Value"), TEXT("17"), ECVF_SetBySystemSettingsIni);
	IConsoleVariable* Late = Manager.RegisterConsoleVariable(TEXT("Test.Late.Value"), 1, TEXT("Registered after its setting was read."));
	EXPECT_EQ(Late->GetInt(), 17);

	Late->Set(23, ECVF_SetByConsole);
	Manager.UnregisterConsoleObject(TEXT("test.late.value"));
	EXPECT_EQ(Manager.FindConsoleVariable(TEXT("Test.Late.Value")), nullptr);
	EXPECT_EQ(Late->GetInt(), 23) << "the object outlives its registration";
	bool bHandled = true;
	RunLine(TEXT("Test.Late.Value"), nullptr, &bHandled);
	EXPECT_FALSE(bHandled);

	IConsoleVariable* Again = Manager.RegisterConsoleVariable(TEXT("Test.Late.Value"), 1, TEXT("Again."));
	// Registered again with a default of 1, the variable still has the 23 it held when it was
	// removed.
	EXPECT_EQ(Again->GetInt(), 23) << "re-registering keeps the state";

	// The same name registered twice keeps the first object; a different kind is refused.
	EXPECT_EQ(Manager.RegisterConsoleVariable(TEXT("TEST.LATE.VALUE"), 5, TEXT("Dup.")), Again);
	IConsoleCommand* Clash = Manager.RegisterConsoleCommand(TEXT("Test.Late.Value"), TEXT("Clash."), FConsoleCommandDelegate::CreateLambda([] {}));
	// The refused command still comes back as a non-null object, but the name goes on leading to
	// the variable.
	ASSERT_NE(Clash, nullptr);
	EXPECT_EQ(Manager.FindConsoleObject(TEXT("Test.Late.Value")), Again);
	Manager.UnregisterConsoleObject(Again);
}

TEST(ConsoleManagerTest, ChangeFromAnotherThreadRunsCallbackThere)
{
	IConsoleVariable* Variable = IConsoleManager::Get().RegisterConsoleVariable(TEXT("Test.Thread.Value"), 0, TEXT("Set from a worker."));
	std::thread::id CallbackThread;
	Variable->SetOnChangedCallback(FConsoleVariableDelegate::CreateLambda([&](IConsoleVariable*) { CallbackThread = std::this_thread::get_id(); }));
	std::thread::id WorkerId;
	std::thread Worker([&] { WorkerId = std::this_thread::get_id(); Variable->Set(5, ECVF_SetByCode); });
	// Joining first makes the worker's writes to both thread ids visible here and shows that the
	// callback ran within Set.
	Worker.join();
	EXPECT_EQ(CallbackThread, WorkerId);
	EXPECT_EQ(IConsoleManager::Get().FindTConsoleVariableDataInt(TEXT("Test.Thread.Value"))->GetValueOnAnyThread(), 5);
	IConsoleManager::Get().UnregisterConsoleObject(Variable);
}

// A module integer read on workers while another thread sets it through the console: the
// reader sees only values that were set, and the thread sanitizer sees no race.
TEST(ConsoleManager, BoundIntegerSetOnOneThreadIsReadWholeOnAnother)
{
	IConsoleVariable* Bound = IConsoleManager::Get().FindConsoleVariable(TEXT("Test.Console.Bound"));
	ASSERT_NE(Bound, nullptr);
	// Removes whatever an earlier test left, before the reader starts. From here on only 0 and
	// 1000000 can be valid.
	Bound->Set(TEXT("0"), ECVF_SetByConsole);
	std::atomic<bool> bDone{false};
	std::atomic<bool> bSawOther{false};
	std::thread Reader([&] {
		while (!bDone.load())
		{
			// A relaxed load is enough: the check needs each read to be whole, not ordered against
			// other memory.
			const int32 Value = std::atomic_ref<int32>(GTestBoundValue).load(std::memory_order_relaxed);
			if (Value != 0 && Value != 1000000) bSawOther = true;
		}
	});
	std::thread Writer([&] {
		// Odd steps write 1000000 and the last step is 1999, so the final value is 1000000.
		for (int32 I = 0; I < 2000; ++I) Bound->Set(I % 2 ? TEXT("1000000") : TEXT("0"), ECVF_SetByConsole);
		bDone = true;
	});
	// The writer goes first because it sets bDone, which is what lets the reader's loop end.
	Writer.join();
	Reader.join();
	EXPECT_FALSE(bSawOther.load());
	EXPECT_EQ(Bound->GetInt(), 1000000);
}
