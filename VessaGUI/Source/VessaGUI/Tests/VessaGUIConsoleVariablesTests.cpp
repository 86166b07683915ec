/*
 * Checks the console variables and commands of the UI family against a table written out by hand,
 * then checks how changes to them travel. The listing test compares the table with the console
 * manager in both directions, so an object missing from either side fails. The later tests set
 * variables from several threads, count the broadcasts that follow, and run commands without a
 * world. The console manager is shared by the whole process and the listing test expects untouched
 * defaults and flags, so a test that sets a variable has to put back both its value and its flags.
 */
#include "Core/VessaGUIConsoleVariables.h"
#include "Core/VessaSmallTextSettings.h"

#include "Async/Async.h"
#include "HAL/IConsoleManager.h"
#include "Misc/StringOutputDevice.h"
#include "Tasks/Task.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <string>
#include <thread>

namespace
{
// The listing test checks Int and BoundInt alike, and treats the three command kinds alike too.
// The finer kinds record how an object is registered without changing what is compared.
enum class EKind
{
	Int,
	Float,
	String,
	BoundInt,
	Command,
	WorldCommand,
	ArgsWorldDeviceCommand,
};

struct FExpectedConsoleObject
{
	// Compared with its case, so it has to be spelled exactly as registered.
	const TCHAR* Name;
	EKind Kind;
	// Kept as text for each kind and parsed by the test where the variable is a number. Commands
	// hold no value, so their rows have null here, and the command cases never read it.
	const TCHAR* Default;
	const TCHAR* Help;
};

// The UI family's console objects as users know them: names with their case, kinds, defaults
// and help texts, byte for byte.
const FExpectedConsoleObject GExpected[] = {
	{TEXT("VessaWidgetAnimation.DefaultDisplayRate"), EKind::String, TEXT("30fps"), TEXT("Specifies default a display frame rate for newly created level sequences; also defines frame locked frame rate where sequences are set to be frame locked. Examples: 30 fps, 120/1 (120 fps), 30000/1001 (29.97), 0.01s (10ms).")},
	{TEXT("VessaWidgetAnimation.DefaultEvaluationType"), EKind::Int, TEXT("0"), TEXT("0: Playback locked to playback frames\n1: Unlocked playback with sub frame interpolation")},
	{TEXT("VessaWidgetAnimation.DefaultTickResolution"), EKind::String, TEXT("24000fps"), TEXT("Specifies default a tick resolution for newly created level sequences. Examples: 30 fps, 120/1 (120 fps), 30000/1001 (29.97), 0.01s (10ms).")},
	{TEXT("VessaUI.Animation.Ticker"), EKind::Int, TEXT("1"), TEXT("1: the animation players VessaGUI's components make are ticked by VessaGUI's animation ticker, which ticks only the ones with something to do. 0: they register with the world's sequence tick manager, which ticks every one every frame. Applies to players made from then on.")},
	{TEXT("VessaUI.Animation.DirectEvaluation"), EKind::Int, TEXT("1"), TEXT("1: a widget animation made only of plain property tracks is evaluated straight from its channels by its player. 0: every animation goes through the sequencer's entity system. Turning it off hands playing animations to the sequencer; turning it on applies from each animation's next play.")},
	{TEXT("VessaUI.Animation.LitePlayer"), EKind::Int, TEXT("1"), TEXT("1: a widget animation its player evaluates itself also keeps its own time between loop boundaries, instead of going through the sequencer's per-frame update, and a player that is not playing skips that update, which has nothing to do for it. 0: every player goes through the sequencer's per-frame update. Either way applies from the next frame.")},
	{TEXT("VessaUI.Animation.MaxSparePlayers"), EKind::Int, TEXT("2"), TEXT("How many players whose instance ended each animation component keeps to play again (VessaUI.Animation.ReusePlayers).")},
	{TEXT("VessaUI.Animation.ReusePlayers"), EKind::Int, TEXT("1"), TEXT("1: a player whose animation instance ended is kept, registered and set up, to play that animation's next instance (UVessaWidgetAnimationComponent::SparePlayers). 0: every play makes a player, and every end tears one down.")},
	{TEXT("r.VessaUI.RenderLayers"), EKind::Int, TEXT("1"), TEXT("1: a widget whose own render transform keeps changing becomes a render layer: its canvas keeps the geometry under it relative to it and moves it on the GPU, so an animated subtree is not transformed and uploaded again every frame. 0: no widget is a render layer, and the canvases take back the ones they made.")},
	{TEXT("r.VessaUI.RenderLayerPromoteFrames"), EKind::Int, TEXT("2"), TEXT("A widget whose RenderLayer is Auto becomes a render layer once its own render transform has changed on this many frames in a row.")},
	{TEXT("r.VessaUI.RenderLayerDemoteFrames"), EKind::Int, TEXT("60"), TEXT("A render layer whose RenderLayer is Auto stops being one once its render transform has held still for this many frames, so that what is under it batches with the rest of its canvas again.")},
	{TEXT("r.VessaUI.RenderLayerMaxPerCanvas"), EKind::Int, TEXT("8192"), TEXT("A canvas holding this many render layers makes no more of widgets whose RenderLayer is Auto. A layer costs a row of its world's render layer table and a matrix a frame while it moves; its elements batch as 3D elements do, into the draw call just before them, with any layer's. A widget set to Always is made one whatever the count.")},
	{TEXT("r.VessaUI.ParallelLayerRowsMin"), EKind::Int, TEXT("2048"), TEXT("A canvas holding at least this many render layers works out where they stand, and writes their rows of the render layer table, on as many threads as there are. 0: always on the thread placing the canvas.")},
	{TEXT("r.VessaUI.RefreshMovesInPlace"), EKind::Int, TEXT("1"), TEXT("1: a canvas whose widgets only moved keeps its draw calls and refreshes their vertices and bounds, when the move cannot change how its elements batch. 0: every move rebuilds the draw calls, as it used to.")},
	{TEXT("r.VessaUI.VerifyPartialPrepare"), EKind::Int, TEXT("0"), TEXT("1: every prepare a canvas makes from its last one -- making again only what the widgets that asked, came or moved draw -- is checked against a prepare of every widget, and a difference is an ensure. For tests: it costs a full prepare each time.")},
	{TEXT("r.VessaUI.QuietRenderLayers"), EKind::Int, TEXT("1"), TEXT("1: a render layer whose widgets need no word of its moves -- none hosts a canvas, is a layer or is listened to -- is not walked into when it moves: they stay stale, and are composed when read. 0: every widget under a moved layer is walked, as it was.")},
	{TEXT("r.VessaUI.DeferTransformNotifications"), EKind::Int, TEXT("1"), TEXT("1: a widget's move is announced -- its canvas and visual told, its OnTransformChanged listeners called -- once, at the UI manager's next flush (after the layout pass, and at the end of the frame). 0: at every write, for the moved widget and its whole subtree. World transforms are composed when they are read either way.")},
	{TEXT("r.VessaUI.ParallelLayerPlacementMinCanvases"), EKind::Int, TEXT("32"), TEXT("When at least this many canvases have render layers to place in a frame, the placing -- each layer's matrix and section boxes -- runs on the task graph's workers as well as the game thread. 0: always on the game thread.")},
	{TEXT("r.VessaUI.ParallelVertexRefreshMinCanvases"), EKind::Int, TEXT("32"), TEXT("When at least this many canvases have vertices to refresh in a frame, the refreshes run on the task graph's workers as well as the game thread. 0: always on the game thread.")},
	{TEXT("r.VessaUI.AsyncVertexTransformMinVertices"), EKind::Int, TEXT("256"), TEXT("A geometry with at least this many vertices has them transformed on a worker; a smaller one, here. Handing a task over and waiting for it costs more than transforming a button's few dozen vertices. 0: every geometry on a worker.")},
	{TEXT("r.VessaUI.ParallelRaycastMinVisuals"), EKind::Int, TEXT("2048"), TEXT("A canvas with at least this many visuals has them looked at by a ray -- whether they can be hit, and whether the ray comes near them -- on as many threads as there are, in the order they are listed. 0: always on the raycasting thread.")},
	{TEXT("r.VessaUI.VerifyKeptPointers"), EKind::BoundInt, TEXT("0"), TEXT("1: every object VessaGUI keeps while the count of objects gone reads the same -- a widget's render canvas, a canvas's widget and render layers, the UI manager's canvases, an animated property's bound object -- is looked up as well where it is used, and every disagreement adds one to a count that tests read; nothing is logged. For tests: it costs the look-ups the kept pointers save.")},
	{TEXT("vessagui.LayoutTrace"), EKind::Int, TEXT("0"), TEXT("1 = log every panel arrange and every rect it commits.")},
	{TEXT("vessagui.ScrollBoxTrace"), EKind::Int, TEXT("0"), TEXT("1 = log every scroll box drag delta and physics tick that changes state.")},
	{TEXT("VessaGUI.Text.SmallTextCoverage"), EKind::Int, TEXT("-1"), TEXT("Whether small screen text draws from hinted coverage glyphs. -1: as the project says (Project Settings > VessaGUI > Small Text Coverage). 0: never, for every font, those set to On included. 1: for every font that leaves it to the project. Changing it repaints every text.")},
	{TEXT("VessaGUI.Text.SmallTextMaxPixelSize"), EKind::Float, TEXT("0.0"), TEXT("Above 0: the device pixels per em up to which small text draws from coverage glyphs, in place of the project's Small Text Max Pixel Size, for every font with no limit of its own -- to force coverage onto larger labels for a measurement. 0: the project's. Changing it repaints every text.")},
	{TEXT("VessaGUI.Text.SmallTextOnMove"), EKind::Int, TEXT("0"), TEXT("What small text drawn from coverage glyphs does when it moves off their device pixel grid -- slid by part of a pixel, scaled, turned. 0: it is repainted from coverage at every move. 1: its coverage quads are kept as they are while it moves, and it is repainted once it has held still for 3 frames. 2: it is repainted once from the field, and from coverage once it has held still for 3 frames. A render layer's moves are the layer's, not the text's: its small text is on the field until the layer has held still for 3 frames, whatever this says.")},
	{TEXT("VessaGUI.Text.IncrementalLayout"), EKind::BoundInt, TEXT("1"), TEXT("1: a text that asks for it (a field being typed into), or a long one (256 elements or more) whose content changed in two layouts in a row, keeps what its layout found and lays out again only what an edit touched. 0: every layout starts from nothing, and nothing is kept.")},
	{TEXT("VessaGUI.Text.IncrementalParse"), EKind::BoundInt, TEXT("1"), TEXT("1: an incremental layout finds the edit from the text itself (what the old and the new content start and end with in common), takes every paragraph the edit did not touch where it stands -- no hash, no comparison -- and reads only the window around the edit, splicing it into the elements, records and boundary bits it kept. 0: every element is read again and paragraphs are found by their content, as round-4 layouts did.")},
	{TEXT("VessaGUI.Text.IncrementalMeasure"), EKind::BoundInt, TEXT("1"), TEXT("1: inside a long paragraph an edit touched, only a window around the edit -- a segment of untouched text on either side -- is shaped and measured again and spliced into the rest, which stays as it was. Needs VessaGUI.Text.IncrementalParse. 0: an edited paragraph is measured whole, as round-4 layouts did.")},
	{TEXT("VessaGUI.Text.InPlaceDisplayList"), EKind::BoundInt, TEXT("1"), TEXT("1: an incremental layout edits the display list it wrote last time where it is: the lines the edit changed are placed again and spliced in, the lines after them rebased, and a line is moved only when its place changed. 0: the display list is written whole, kept lines copied from a copy the layout kept, as round-4 layouts did.")},
	{TEXT("VessaGUI.Text.ShapeCache"), EKind::BoundInt, TEXT("1"), TEXT("1: a word shaped before -- in any text, with the same face, size, script, direction, language and features -- is taken from the shape cache instead of being shaped again. 0: every run is shaped whole, as before the cache.")},
	{TEXT("VessaGUI.Text.ShapeCacheKB"), EKind::BoundInt, TEXT("4096"), TEXT("The text shape cache's budget in KB; 4096 holds about 15,000 words. The least recently used words go first. A change empties the cache; 0 keeps nothing.")},
	{TEXT("VessaGUI.Text.ShapeCacheFlush"), EKind::Command, nullptr, TEXT("Empties the text shape cache. Its counters are kept.")},
	{TEXT("VessaUI.Binding.ForcePoll"), EKind::Int, TEXT("0"), TEXT("1: every property binding compiled with recorded dependencies is polled every frame instead of subscribed to the paths it reads. Applies to widgets initialized after it is set. For finding a value that does not update because nothing announces its change.")},
	{TEXT("VessaUI.Binding.Dump"), EKind::Command, nullptr, TEXT("Log every live VessaGUI user widget with property bindings: how many are subscribed, polled, constant and legacy, and for each polled one with recorded dependencies, the member that keeps it on the poll.")},
	{TEXT("VessaGUI.Memory"), EKind::ArgsWorldDeviceCommand, nullptr, TEXT("What VessaGUI holds in memory: each font's glyph atlas (slices, GPU bytes, the CPU copy, cells, glyphs), the sprite atlas pages, and in every world with a UI manager the canvas meshes' sections and the paint rows. VessaGUI.Memory prints it; VessaGUI.Memory Json prints it as JSON instead; VessaGUI.Memory File=<path> writes the JSON to a file (relative to Saved).")},
	{TEXT("VessaGUI.Diag.FindTreeBridges"), EKind::WorldCommand, nullptr, TEXT("Lists every reference from an object the current world's levels keep -- an actor, one of its components or sub-objects -- into a VessaGUI widget tree, and whose tree it is. A play session's copy of the level follows such a reference into the tree.")},
	{TEXT("vessagui.ListPendingWidgets"), EKind::WorldCommand, nullptr, TEXT("List widgets created but not yet added to anything, with how long they have been waiting.")},
	{TEXT("VessaUI.Capture"), EKind::ArgsWorldDeviceCommand, nullptr, TEXT("Writes PNG pictures of this world's UI: the viewport, and every root canvas that renders into a target. VessaUI.Capture [Directory]; without a directory, a new one under Saved/VessaUI/Captures.")},
};

// Turns the text into a std::string, whose comparison is byte for byte. Comparing FString values
// with == would ignore case and let a name or help text with the wrong capitals through. It also
// lets gtest print the text when a check fails.
std::string Utf8(const TCHAR* Text) { return FString(Text).ToUTF8(); }

// Everything the listing holds under the family's prefixes, by registered name.
std::map<std::string, IConsoleObject*> ListFamily()
{
	std::map<std::string, IConsoleObject*> Found;
	// Two of the prefixes differ only in case. Results are stored by registered name, so an object
	// reached through more than one prefix still takes a single entry, and the size compared later
	// stays right.
	for (const TCHAR* Prefix : {TEXT("VessaWidgetAnimation."), TEXT("VessaUI."), TEXT("r.VessaUI."), TEXT("VessaGUI."), TEXT("vessagui.")})
	{
		IConsoleManager::Get().ForEachConsoleObjectThatStartsWith(
			[&Found](const TCHAR* Name, IConsoleObject* Object) { Found[Utf8(Name)] = Object; }, Prefix);
	}
	// The renderer module registers these two and checks them in its own tests.
	Found.erase("VessaUI.Stats");
	// Erasing a name that is not in the map does nothing, so the result is the same whether or not
	// that module has registered its objects.
	Found.erase("vessagui.DumpMaterialDraws");
	return Found;
}
}

// Goes through the table row by row, then compares the totals. A new variable or command under one
// of the family's prefixes needs a row in the table and a higher count at the end of this test.
TEST(VessaGUIConsoleVariables, ListingHoldsTheFamilysVariablesAndCommandsAsDocumented)
{
	const std::map<std::string, IConsoleObject*> Found = ListFamily();
	int32 Variables = 0;
	int32 Commands = 0;
	for (const FExpectedConsoleObject& Expected : GExpected)
	{
		SCOPED_TRACE(Utf8(Expected.Name));
		const auto It = Found.find(Utf8(Expected.Name));
		// The map is keyed by exact spelling, so a name registered with other capitals counts as
		// missing. The test has to stop here, because the next line reads through the iterator.
		ASSERT_NE(It, Found.end()) << "not listed with this case";
		IConsoleObject* Object = It->second;
		EXPECT_EQ(Utf8(Object->GetHelp()), Utf8(Expected.Help));
		// The flags also record what last set a variable, and a set from the console leaves a bit
		// there. A test that changed one of these and left its flags behind would therefore fail
		// this check when it runs first in the same process.
		EXPECT_EQ(static_cast<uint32>(Object->GetFlags()), 0u) << "registered with flags, or changed since";
		IConsoleVariable* Variable = Object->AsVariable();
		switch (Expected.Kind)
		{
		case EKind::Int:
		case EKind::BoundInt:
			ASSERT_NE(Variable, nullptr);
			EXPECT_TRUE(Object->IsVariableInt());
			// The table's text is parsed before comparing, so "-1" is checked as the number -1 and
			// the variable's own way of printing it does not matter.
			EXPECT_EQ(Variable->GetInt(), FCString::Atoi(Expected.Default));
			++Variables;
			break;
		case EKind::Float:
			ASSERT_NE(Variable, nullptr);
			EXPECT_TRUE(Object->IsVariableFloat());
			// An exact comparison of floats works here because the default is zero, which both
			// sides hold without rounding.
			EXPECT_EQ(Variable->GetFloat(), FCString::Atof(Expected.Default));
			++Variables;
			break;
		case EKind::String:
			ASSERT_NE(Variable, nullptr);
			EXPECT_TRUE(Object->IsVariableString());
			// Frame rates are compared as the text they were registered with: "30fps" would not
			// match "30 fps", though both may mean the same rate.
			EXPECT_EQ(Utf8(*Variable->GetString()), Utf8(Expected.Default));
			++Variables;
			break;
		case EKind::Command:
		case EKind::WorldCommand:
		case EKind::ArgsWorldDeviceCommand:
			// Commands are only checked to be commands. Running them is left to the last test.
			EXPECT_NE(Object->AsCommand(), nullptr);
			++Commands;
			break;
		}
	}
	// 34 variables and 6 commands make up the table's 40 rows. The fixed numbers catch a row that
	// was removed from the table together with its object, which the comparison of sizes below
	// would let pass.
	EXPECT_EQ(Variables, 34);
	EXPECT_EQ(Commands, 6);
	// The loop above proves that each row is registered; equal sizes then prove that nothing else
	// is registered under these prefixes.
	EXPECT_EQ(Found.size(), UE_ARRAY_COUNT(GExpected)) << "the family has objects the table does not know";
}

// A bound integer can be read in two ways, through the console variable and through the module's
// own object, and the two have to agree after a set from any thread used here. The cases are the
// seven rows the table marks as BoundInt, so a new one belongs in both places.
TEST(VessaGUIConsoleVariables, BoundIntegersFollowTheConsoleOnEveryThread)
{
	struct FCase
	{
		const TCHAR* Name;
		// A reference to the module's global object, so Get() reads the live value and not a copy
		// taken when the table was built.
		FVessaConsoleBoundInt& Module;
	};
	const FCase Cases[] = {
		{TEXT("r.VessaUI.VerifyKeptPointers"), GVessaUIVerifyKeptPointers},
		{TEXT("VessaGUI.Text.IncrementalLayout"), GVessaGUITextIncrementalLayout},
		{TEXT("VessaGUI.Text.IncrementalParse"), GVessaGUITextIncrementalParse},
		{TEXT("VessaGUI.Text.IncrementalMeasure"), GVessaGUITextIncrementalMeasure},
		{TEXT("VessaGUI.Text.InPlaceDisplayList"), GVessaGUITextInPlaceDisplayList},
		{TEXT("VessaGUI.Text.ShapeCache"), GVessaGUITextShapeCache},
		{TEXT("VessaGUI.Text.ShapeCacheKB"), GVessaGUITextShapeCacheKB},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Utf8(Case.Name));
		IConsoleVariable* Variable = IConsoleManager::Get().FindConsoleVariable(Case.Name);
		ASSERT_NE(Variable, nullptr);
		// The value and the flags are read before anything is set, because both are needed to
		// leave the variable as it was found.
		const int32 Default = Case.Module.Get();
		const EConsoleVariableFlags Flags = Variable->GetFlags();
		// A starting number that is neither 77 nor one of the defaults in the table, so it cannot
		// be mistaken for a value read from the variable.
		std::atomic<int32> SeenOnWorker{-12345};
		std::thread Setter([&] { Variable->Set(TEXT("77"), ECVF_SetByConsole); });
		std::thread Reader([&] {
			// Reads while the other thread may still be writing. The loop stops at 77 or after
			// 100000 turns, so it ends even if the reader finishes before the setter has run.
			for (int32 Spin = 0; Spin < 100000 && SeenOnWorker.load() != 77; ++Spin) SeenOnWorker = Case.Module.Get();
		});
		Setter.join();
		Reader.join();
		// Both threads have been joined, so the set is complete and this thread has to see it,
		// whatever the reader happened to catch in between.
		EXPECT_EQ(Case.Module.Get(), 77);
		EXPECT_EQ(Variable->GetInt(), 77);
		// Set with the console's priority again, because a set of lower priority would be refused
		// after the one above.
		Variable->Set(*FString::FromInt(Default), ECVF_SetByConsole);
		EXPECT_EQ(Case.Module.Get(), Default);
		// Left set by the console, the variable would refuse every later set by code.
		Variable->SetFlags(Flags);
	}
}

// Follows the count of broadcasts through three stages: two changes on the game thread, two on a
// worker, and one to a variable without a hook. The expected counts are 1, 2, still 2 until the
// queue is run, then 4, and 4 to the end.
TEST(VessaGUIConsoleVariables, SmallTextChangesBroadcastOnTheGameThreadOncePerChange)
{
	// The rest of the test counts on being the game thread: sets made here have to broadcast at
	// once, and the queue run further down is this thread's own.
	ASSERT_TRUE(IsInGameThread());
	// Put back afterwards: left set by the console, these would refuse every later set by code.
	IConsoleVariable* const Touched[] = {CVarVessaGUITextSmallTextCoverage.AsVariable(), CVarVessaGUITextSmallTextMaxPixelSize.AsVariable(),
		CVarVessaUIRenderLayers.AsVariable()};
	EConsoleVariableFlags Flags[UE_ARRAY_COUNT(Touched)];
	FString Values[UE_ARRAY_COUNT(Touched)];
	// Values and flags are saved for all three variables before the first set, because each set
	// overwrites both.
	for (size_t Index = 0; Index < UE_ARRAY_COUNT(Touched); ++Index)
	{
		Flags[Index] = Touched[Index]->GetFlags();
		Values[Index] = Touched[Index]->GetString();
	}
	int32 Broadcasts = 0;
	bool bOffGameThread = false;
	// The lambda refers to locals of this test, so it has to be removed before the test returns.
	// The handle is kept for that.
	const FDelegateHandle Handle = VessaGUI::GetOnSmallTextSettingsChanged().AddLambda([&] {
		++Broadcasts;
		if (!IsInGameThread()) bOffGameThread = true;
	});

	// The default is -1, so this is a real change of value, and so is the 18 below, whose default
	// is 0.
	CVarVessaGUITextSmallTextCoverage->Set(TEXT("1"), ECVF_SetByConsole);
	EXPECT_EQ(Broadcasts, 1) << "a change on the game thread broadcasts at once";
	CVarVessaGUITextSmallTextMaxPixelSize->Set(TEXT("18"), ECVF_SetByConsole);
	EXPECT_EQ(Broadcasts, 2);

	std::thread Worker([] {
		// The variables stand at 1 and 18 by now, so setting both to 0 makes two changes and
		// should post two broadcasts.
		CVarVessaGUITextSmallTextCoverage->Set(TEXT("0"), ECVF_SetByConsole);
		CVarVessaGUITextSmallTextMaxPixelSize->Set(TEXT("0"), ECVF_SetByConsole);
	});
	Worker.join();
	// The worker has finished, but the game thread has not run its queue yet, so the count must
	// still be what it was before the worker started.
	EXPECT_EQ(Broadcasts, 2) << "a change elsewhere is posted, not broadcast on that thread";
	// Runs what was posted to this thread: two broadcasts on top of the 2 already counted make 4.
	// Without this call the posted ones would still be waiting.
	FTaskGraphInterface::Get().ProcessThreadUntilIdle(ENamedThreads::GameThread);
	EXPECT_EQ(Broadcasts, 4);
	EXPECT_FALSE(bOffGameThread);

	CVarVessaUIRenderLayers->Set(TEXT("0"), ECVF_SetByConsole);
	// The queue is run again before checking, so a broadcast that was posted instead of made at
	// once would be counted too.
	FTaskGraphInterface::Get().ProcessThreadUntilIdle(ENamedThreads::GameThread);
	EXPECT_EQ(Broadcasts, 4) << "other variables carry no hook";
	CVarVessaUIRenderLayers->Set(TEXT("1"), ECVF_SetByConsole);
	// Removed ahead of the loop below, whose sets change the small text variables once more and
	// would otherwise go on calling the lambda.
	VessaGUI::GetOnSmallTextSettingsChanged().Remove(Handle);
	for (size_t Index = 0; Index < UE_ARRAY_COUNT(Touched); ++Index)
	{
		// The value goes back first and the flags second. Setting it marks the variable as set by
		// the console, so flags restored earlier would be overwritten again.
		Touched[Index]->Set(*Values[Index], ECVF_SetByConsole);
		Touched[Index]->SetFlags(Flags[Index]);
	}
}

// Each command is run with a null world, the way a console line arrives when there is no world to
// work on. The first group has its output compared line by line; the second has to be taken as a
// known command, whatever it prints.
TEST(VessaGUIConsoleVariables, CommandsWithoutTheirSubjectSayWhyOnTheOutputDevice)
{
	struct FCase
	{
		const TCHAR* Line;
		// The complete output expected, one entry per line.
		std::vector<std::string> Output;
	};
	const FCase Cases[] = {
		{TEXT("VessaUI.Capture"), {"VessaUI.Capture wrote nothing: see the log for why."}},
		{TEXT("VessaUI.Capture /tmp/somewhere"), {"VessaUI.Capture wrote nothing: see the log for why."}},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Utf8(Case.Line));
		FStringOutputDevice Out;
		// A true result means that the line named a known console object, not that the command
		// achieved anything. The third argument is the world, null here.
		EXPECT_TRUE(IConsoleManager::Get().ProcessUserConsoleInput(Case.Line, Out, nullptr));
		TArray<FString> Lines;
		// The second argument drops empty lines, so the line break that ends the message does not
		// add an entry to the comparison.
		FString(Out).ParseIntoArrayLines(Lines, true);
		std::vector<std::string> Got;
		for (const FString& Line : Lines) Got.push_back(Line.ToUTF8());
		// Whole lists are compared, so an extra line fails just as a missing or changed one does.
		// The same message is expected with and without a directory.
		EXPECT_EQ(Got, Case.Output);
	}
	for (const TCHAR* Line : {TEXT("VessaGUI.Text.ShapeCacheFlush"), TEXT("VessaUI.Binding.Dump"), TEXT("VessaGUI.Diag.FindTreeBridges"), TEXT("vessagui.ListPendingWidgets")})
	{
		// A new device for each command keeps their outputs apart. What they print is not
		// compared, so their wording can change without touching this test.
		FStringOutputDevice Out;
		EXPECT_TRUE(IConsoleManager::Get().ProcessUserConsoleInput(Line, Out, nullptr)) << Utf8(Line);
	}
}
