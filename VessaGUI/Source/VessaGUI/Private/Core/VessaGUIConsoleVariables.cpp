// Every console variable and command of the UI family, in one place, registered at static
// initialisation with no flags: none is cheat, read-only or render-thread-only. What each one
// changes belongs to the code that reads it; the help texts are what users rely on.
#include "Core/VessaGUIConsoleVariables.h"
#include "Text/VessaShapeCache.h"

#include "Core/VessaUIMemoryReport.h"

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "Core/VessaGUILog.h"
#include "Core/VessaSmallTextSettings.h"
#include "Core/VessaTreeBridges.h"
#include "Core/VessaUIManagerWorldSubsystem.h"
#include "Library/VessaUICaptureLibrary.h"
#include "UserWidget/VessaWidgetBindings.h"
#include "Misc/OutputDevice.h"

// Defines the log category of the UI family and, below it, the handlers and the objects that
// expose its settings and commands to the console. Most variables are objects with external
// linkage that hold their own value, so other files can declare and read them by name. The rest
// are pairs: a bound integer holds the value, and a file-local reference registers its storage
// under a console name. Commands are file-local objects that run the static handlers in the
// namespace below, most of which only pass their arguments on. Constructing these objects
// registers them and destroying them unregisters them, so no start-up call is needed.
DEFINE_LOG_CATEGORY(LogVessaGUI);

// Commands whose subject is not part of this build say so, so that a script calling them
// learns why nothing happened instead of seeing silence.
namespace VessaGUI::ConsoleCommands
{
// The flush may be put off while the cache is in use, so the outcome is judged by counting again
// rather than assumed. With 1200 words held, a count of 0 afterwards logs "emptied (1200 words)",
// and any words left select the other message.
static void VessaGUITextShapeCacheFlush()
{
	FVessaShapeCache& Cache = FVessaShapeCache::Get();
	// Must be read before the flush: afterwards the count would be 0 in the very case that reports
	// it. A cache that was already empty is reported as emptied with 0 words.
	const int32 Words = Cache.NumWords();
	VessaUI::FlushShapeCache();
	if (Cache.NumWords() == 0)
	{
		UE_LOG(LogVessaGUI, Log, TEXT("VessaGUI.Text.ShapeCacheFlush emptied the text shape cache (%d words)."), Words);
	}
	else
	{
		UE_LOG(LogVessaGUI, Log, TEXT("VessaGUI.Text.ShapeCacheFlush: the text shape cache is in use; it is emptied at its next use."));
	}
}

// Takes no parameters because the plain console command delegate it is bound to passes none, so
// the dump is not tied to the world the command was run in.
static void VessaUIBindingDump()
{
	VessaUI::DumpPropertyBindings();
}

// The parameters and their order are those of the delegate bound below. Ar is the output device
// the command was run with; handing it on lets the report answer there instead of only in the log.
static void VessaGUIMemory(const TArray<FString>& Args, UWorld* World, FOutputDevice& Ar)
{
	FVessaUIMemoryReport::RunCommand(Args, World, Ar);
}

// The world is passed on unchecked, so what happens without one is decided by LogTreeBridges.
static void VessaGUIDiagFindTreeBridges(UWorld* World)
{
	VessaDiag::LogTreeBridges(World);
}

// Parked widgets are the ones taken out of a tree and not yet given a new place; they are
// destroyed once they have waited too long, so the time waited is what the listing shows.
static void VessaGUIListPendingWidgets(UWorld* World)
{
	const UVessaUIManagerWorldSubsystem* Manager = UVessaUIManagerWorldSubsystem::Get(World);
	// A world without a manager gets its own message, so that it is not mistaken for a manager
	// with nothing parked, which reports 0 widgets.
	if (!Manager)
	{
		UE_LOG(LogVessaGUI, Display, TEXT("vessagui.ListPendingWidgets: this world has no UI manager."));
		return;
	}
	// Read once, so that every waiting time in one listing is measured against the same moment.
	const double Now = Manager->GetWorldTimeSeconds();
	// The lines are gathered before anything is logged because the heading, which comes first,
	// needs their number.
	TArray<FString> Lines;
	for (const FVessaParkedWidgetEntry& Entry : Manager->GetParkedWidgets())
	{
		// Entries whose widget pointer is null are left out here and so out of the count too:
		// three entries with one null are reported as 2 widgets.
		if (const UVessaWidget* Widget = Entry.Widget)
		{
			// The wait is the manager's world time less the time of parking, never shown below
			// zero. With Now at 12.5, an entry parked at 10.0 shows 2.5 s, and one stamped 13.0
			// shows 0.0 s instead of -0.5 s.
			Lines.Add(FString::Printf(TEXT("  %s (%s): waiting %.1f s"), *Widget->GetPathName(), *Widget->GetClass()->GetName(),
				FMath::Max(0.0, Now - Entry.ParkedAtSeconds)));
		}
	}
	// Counts the lines, not the parked entries, so the heading always agrees with the listing
	// under it. Only a count of exactly 1 drops the plural s; 0 keeps it.
	UE_LOG(LogVessaGUI, Display, TEXT("vessagui.ListPendingWidgets: %d widget%s waiting."), Lines.Num(), Lines.Num() == 1 ? TEXT("") : TEXT("s"));
	for (const FString& Line : Lines)
	{
		// The line goes in as an argument, not as the format, so a percent sign in a widget's path
		// is printed as it stands.
		UE_LOG(LogVessaGUI, Display, TEXT("%s"), *Line);
	}
}

// Like the memory command, this forwards the arguments untouched: the optional directory is not
// looked at here, and its absence is for the library to handle.
static void VessaUICapture(const TArray<FString>& Args, UWorld* World, FOutputDevice& Ar)
{
	UVessaUICaptureLibrary::RunCaptureCommand(Args, World, Ar);
}
}

// Text rather than a number, because a rate may be written as a ratio or as a frame's duration:
// 30000/1001 has no exact decimal form.
TAutoConsoleVariable<FString> CVarVessaWidgetAnimationDefaultDisplayRate(
	TEXT("VessaWidgetAnimation.DefaultDisplayRate"),
	TEXT("30fps"),
	TEXT("Specifies default a display frame rate for newly created level sequences; also defines frame locked frame rate where sequences are set to be frame locked. Examples: 30 fps, 120/1 (120 fps), 30000/1001 (29.97), 0.01s (10ms)."),
	ECVF_Default);

TAutoConsoleVariable<int32> CVarVessaWidgetAnimationDefaultEvaluationType(
	TEXT("VessaWidgetAnimation.DefaultEvaluationType"),
	0,
	TEXT("0: Playback locked to playback frames\n1: Unlocked playback with sub frame interpolation"),
	ECVF_Default);

// Works together with the default display rate: at 24000 ticks a second, a frame at 30 fps spans
// 24000 / 30 = 800 ticks and one at 60 fps spans 400. A rate that does not divide the resolution,
// such as 30000/1001 with 800.8 ticks, has frames that do not fall on whole ticks.
TAutoConsoleVariable<FString> CVarVessaWidgetAnimationDefaultTickResolution(
	TEXT("VessaWidgetAnimation.DefaultTickResolution"),
	TEXT("24000fps"),
	TEXT("Specifies default a tick resolution for newly created level sequences. Examples: 30 fps, 120/1 (120 fps), 30000/1001 (29.97), 0.01s (10ms)."),
	ECVF_Default);

// Changing this while animations exist leaves both kinds of player alive side by side, since
// players already made stay where they registered. To compare the two modes, set it before the
// components make their players.
TAutoConsoleVariable<int32> CVarVessaUIAnimationTicker(
	TEXT("VessaUI.Animation.Ticker"),
	1,
	TEXT("1: the animation players VessaGUI's components make are ticked by VessaGUI's animation ticker, which ticks only the ones with something to do. 0: they register with the world's sequence tick manager, which ticks every one every frame. Applies to players made from then on."),
	ECVF_Default);

TAutoConsoleVariable<int32> CVarVessaUIAnimationDirectEvaluation(
	TEXT("VessaUI.Animation.DirectEvaluation"),
	1,
	TEXT("1: a widget animation made only of plain property tracks is evaluated straight from its channels by its player. 0: every animation goes through the sequencer's entity system. Turning it off hands playing animations to the sequencer; turning it on applies from each animation's next play."),
	ECVF_Default);

// The first half builds on VessaUI.Animation.DirectEvaluation: with that at 0 no player evaluates
// its animation itself, and only the skipping of idle players remains.
TAutoConsoleVariable<int32> CVarVessaUIAnimationLitePlayer(
	TEXT("VessaUI.Animation.LitePlayer"),
	1,
	TEXT("1: a widget animation its player evaluates itself also keeps its own time between loop boundaries, instead of going through the sequencer's per-frame update, and a player that is not playing skips that update, which has nothing to do for it. 0: every player goes through the sequencer's per-frame update. Either way applies from the next frame."),
	ECVF_Default);

// The limit is per component, so the total grows with the number of components: 100 components at
// the default of 2 may keep up to 200 spare players. It matters only while
// VessaUI.Animation.ReusePlayers is 1.
TAutoConsoleVariable<int32> CVarVessaUIAnimationMaxSparePlayers(
	TEXT("VessaUI.Animation.MaxSparePlayers"),
	2,
	TEXT("How many players whose instance ended each animation component keeps to play again (VessaUI.Animation.ReusePlayers)."),
	ECVF_Default);

TAutoConsoleVariable<int32> CVarVessaUIAnimationReusePlayers(
	TEXT("VessaUI.Animation.ReusePlayers"),
	1,
	TEXT("1: a player whose animation instance ended is kept, registered and set up, to play that animation's next instance (UVessaWidgetAnimationComponent::SparePlayers). 0: every play makes a player, and every end tears one down."),
	ECVF_Default);

// The switch for the whole feature: at 0 the promotion, demotion, count and threading settings for
// layers below have no layers to act on.
TAutoConsoleVariable<int32> CVarVessaUIRenderLayers(
	TEXT("r.VessaUI.RenderLayers"),
	1,
	TEXT("1: a widget whose own render transform keeps changing becomes a render layer: its canvas keeps the geometry under it relative to it and moves it on the GPU, so an animated subtree is not transformed and uploaded again every frame. 0: no widget is a render layer, and the canvases take back the ones they made."),
	ECVF_Default);

// Much lower than the demotion count, so a widget becomes a layer quickly but stops being one
// slowly. Bringing the two close together would let a widget that moves in short bursts switch
// back and forth, and each switch changes how its canvas batches.
TAutoConsoleVariable<int32> CVarVessaUIRenderLayerPromoteFrames(
	TEXT("r.VessaUI.RenderLayerPromoteFrames"),
	2,
	TEXT("A widget whose RenderLayer is Auto becomes a render layer once its own render transform has changed on this many frames in a row."),
	ECVF_Default);

// Counted in frames, not seconds: 60 frames of stillness last one second at 60 fps but two seconds
// at 30 fps.
TAutoConsoleVariable<int32> CVarVessaUIRenderLayerDemoteFrames(
	TEXT("r.VessaUI.RenderLayerDemoteFrames"),
	60,
	TEXT("A render layer whose RenderLayer is Auto stops being one once its render transform has held still for this many frames, so that what is under it batches with the rest of its canvas again."),
	ECVF_Default);

// Not a hard ceiling, so nothing may size a fixed buffer by it: a canvas already holding 8192
// layers refuses the next Auto widget but still takes one set to Always, and then holds 8193.
TAutoConsoleVariable<int32> CVarVessaUIRenderLayerMaxPerCanvas(
	TEXT("r.VessaUI.RenderLayerMaxPerCanvas"),
	8192,
	TEXT("A canvas holding this many render layers makes no more of widgets whose RenderLayer is Auto. A layer costs a row of its world's render layer table and a matrix a frame while it moves; its elements batch as 3D elements do, into the draw call just before them, with any layer's. A widget set to Always is made one whatever the count."),
	ECVF_Default);

// Splits the work inside one canvas, whereas r.VessaUI.ParallelLayerPlacementMinCanvases splits it
// between canvases. One canvas with 3000 layers reaches this threshold and not the other; 40
// canvases with 10 layers each reach the other and not this one. 0 is a special value that turns
// threading off, not a threshold that every canvas meets.
TAutoConsoleVariable<int32> CVarVessaUIParallelLayerRowsMin(
	TEXT("r.VessaUI.ParallelLayerRowsMin"),
	2048,
	TEXT("A canvas holding at least this many render layers works out where they stand, and writes their rows of the render layer table, on as many threads as there are. 0: always on the thread placing the canvas."),
	ECVF_Default);

TAutoConsoleVariable<int32> CVarVessaUIRefreshMovesInPlace(
	TEXT("r.VessaUI.RefreshMovesInPlace"),
	1,
	TEXT("1: a canvas whose widgets only moved keeps its draw calls and refreshes their vertices and bounds, when the move cannot change how its elements batch. 0: every move rebuilds the draw calls, as it used to."),
	ECVF_Default);

// Off by default because the check makes the full prepare that a partial one exists to avoid, so
// timings taken with it on say nothing about normal cost.
TAutoConsoleVariable<int32> CVarVessaUIVerifyPartialPrepare(
	TEXT("r.VessaUI.VerifyPartialPrepare"),
	0,
	TEXT("1: every prepare a canvas makes from its last one -- making again only what the widgets that asked, came or moved draw -- is checked against a prepare of every widget, and a difference is an ensure. For tests: it costs a full prepare each time."),
	ECVF_Default);

// One widget that does need word of the moves is enough for its layer to be walked into. Code that
// holds on to a world transform under a quiet layer gets no notice that it went stale and has to
// read it again.
TAutoConsoleVariable<int32> CVarVessaUIQuietRenderLayers(
	TEXT("r.VessaUI.QuietRenderLayers"),
	1,
	TEXT("1: a render layer whose widgets need no word of its moves -- none hosts a canvas, is a layer or is listened to -- is not walked into when it moves: they stay stale, and are composed when read. 0: every widget under a moved layer is walked, as it was."),
	ECVF_Default);

// Five writes to one widget before a flush give one announcement at 1 and five at 0. Listeners
// therefore cannot count on having been called when the write returns, though a world transform
// read at that point is already up to date.
TAutoConsoleVariable<int32> CVarVessaUIDeferTransformNotifications(
	TEXT("r.VessaUI.DeferTransformNotifications"),
	1,
	TEXT("1: a widget's move is announced -- its canvas and visual told, its OnTransformChanged listeners called -- once, at the UI manager's next flush (after the layout pass, and at the end of the frame). 0: at every write, for the moved widget and its whole subtree. World transforms are composed when they are read either way."),
	ECVF_Default);

TAutoConsoleVariable<int32> CVarVessaUIParallelLayerPlacementMinCanvases(
	TEXT("r.VessaUI.ParallelLayerPlacementMinCanvases"),
	32,
	TEXT("When at least this many canvases have render layers to place in a frame, the placing -- each layer's matrix and section boxes -- runs on the task graph's workers as well as the game thread. 0: always on the game thread."),
	ECVF_Default);

// Counts canvases with vertices to refresh, separately from those with layers to place: 20 of each
// in one frame reach neither threshold of 32.
TAutoConsoleVariable<int32> CVarVessaUIParallelVertexRefreshMinCanvases(
	TEXT("r.VessaUI.ParallelVertexRefreshMinCanvases"),
	32,
	TEXT("When at least this many canvases have vertices to refresh in a frame, the refreshes run on the task graph's workers as well as the game thread. 0: always on the game thread."),
	ECVF_Default);

// Zero means the opposite of what it does for the parallel thresholds around it: there it keeps
// the work on one thread, here it sends every geometry to a worker. At the default, 255 vertices
// are transformed in place and 256 are handed over.
TAutoConsoleVariable<int32> CVarVessaUIAsyncVertexTransformMinVertices(
	TEXT("r.VessaUI.AsyncVertexTransformMinVertices"),
	256,
	TEXT("A geometry with at least this many vertices has them transformed on a worker; a smaller one, here. Handing a task over and waiting for it costs more than transforming a button's few dozen vertices. 0: every geometry on a worker."),
	ECVF_Default);

// Measured per canvas, not per ray: three canvases of 1000 visuals each stay on the raycasting
// thread, although 3000 visuals are looked at in all.
TAutoConsoleVariable<int32> CVarVessaUIParallelRaycastMinVisuals(
	TEXT("r.VessaUI.ParallelRaycastMinVisuals"),
	2048,
	TEXT("A canvas with at least this many visuals has them looked at by a ray -- whether they can be hit, and whether the ray comes near them -- on as many threads as there are, in the order they are listed. 0: always on the raycasting thread."),
	ECVF_Default);

// The constructor argument is the default, as the reference below takes its starting value from
// this storage and is given none of its own. The integer has to stay above its reference, because
// objects in one file are initialised in the order they are defined; the text settings further
// down follow the same pattern.
FVessaConsoleBoundInt GVessaUIVerifyKeptPointers(0);
static FAutoConsoleVariableRef CVarVessaUIVerifyKeptPointers(
	TEXT("r.VessaUI.VerifyKeptPointers"),
	GVessaUIVerifyKeptPointers.GetConsoleStorage(),
	TEXT("1: every object VessaGUI keeps while the count of objects gone reads the same -- a widget's render canvas, a canvas's widget and render layers, the UI manager's canvases, an animated property's bound object -- is looked up as well where it is used, and every disagreement adds one to a count that tests read; nothing is logged. For tests: it costs the look-ups the kept pointers save."),
	ECVF_Default);

// Best turned on just around the layout being studied, since it logs for each panel and each rect
// and a busy screen soon buries other messages.
TAutoConsoleVariable<int32> CVarVessaGUILayoutTrace(
	TEXT("vessagui.LayoutTrace"),
	0,
	TEXT("1 = log every panel arrange and every rect it commits."),
	ECVF_Default);

TAutoConsoleVariable<int32> CVarVessaGUIScrollBoxTrace(
	TEXT("vessagui.ScrollBoxTrace"),
	0,
	TEXT("1 = log every scroll box drag delta and physics tick that changes state."),
	ECVF_Default);

// Has three states, so that -1 can leave the decision to the project while 0 and 1 override it.
// The delegate runs when the value changes, which is how text already painted gets repainted;
// without it, such text would keep its old glyphs until something else repainted it.
TAutoConsoleVariable<int32> CVarVessaGUITextSmallTextCoverage(
	TEXT("VessaGUI.Text.SmallTextCoverage"),
	-1,
	TEXT("Whether small screen text draws from hinted coverage glyphs. -1: as the project says (Project Settings > VessaGUI > Small Text Coverage). 0: never, for every font, those set to On included. 1: for every font that leaves it to the project. Changing it repaints every text."),
	FConsoleVariableDelegate::CreateStatic(&VessaGUI::HandleSmallTextSettingsChanged),
	ECVF_Default);

// Zero means "not set" here, not a limit of zero pixels, so it cannot be used to turn coverage
// glyphs off; VessaGUI.Text.SmallTextCoverage at 0 does that. It shares its change handler with
// that variable.
TAutoConsoleVariable<float> CVarVessaGUITextSmallTextMaxPixelSize(
	TEXT("VessaGUI.Text.SmallTextMaxPixelSize"),
	0.0f,
	TEXT("Above 0: the device pixels per em up to which small text draws from coverage glyphs, in place of the project's Small Text Max Pixel Size, for every font with no limit of its own -- to force coverage onto larger labels for a measurement. 0: the project's. Changing it repaints every text."),
	FConsoleVariableDelegate::CreateStatic(&VessaGUI::HandleSmallTextSettingsChanged),
	ECVF_Default);

// Registered without a change delegate, unlike the two variables above, so setting it does not by
// itself ask for a repaint.
TAutoConsoleVariable<int32> CVarVessaGUITextSmallTextOnMove(
	TEXT("VessaGUI.Text.SmallTextOnMove"),
	0,
	TEXT("What small text drawn from coverage glyphs does when it moves off their device pixel grid -- slid by part of a pixel, scaled, turned. 0: it is repainted from coverage at every move. 1: its coverage quads are kept as they are while it moves, and it is repainted once it has held still for 3 frames. 2: it is repainted once from the field, and from coverage once it has held still for 3 frames. A render layer's moves are the layer's, not the text's: its small text is on the field until the layer has held still for 3 frames, whatever this says."),
	ECVF_Default);

// The base of the incremental settings below: at 0 nothing is kept between layouts, so parsing,
// measuring and display list editing have no earlier result to start from, whatever their own
// values.
FVessaConsoleBoundInt GVessaGUITextIncrementalLayout(1);
static FAutoConsoleVariableRef CVarVessaGUITextIncrementalLayout(
	TEXT("VessaGUI.Text.IncrementalLayout"),
	GVessaGUITextIncrementalLayout.GetConsoleStorage(),
	TEXT("1: a text that asks for it (a field being typed into), or a long one (256 elements or more) whose content changed in two layouts in a row, keeps what its layout found and lays out again only what an edit touched. 0: every layout starts from nothing, and nothing is kept."),
	ECVF_Default);

FVessaConsoleBoundInt GVessaGUITextIncrementalParse(1);
static FAutoConsoleVariableRef CVarVessaGUITextIncrementalParse(
	TEXT("VessaGUI.Text.IncrementalParse"),
	GVessaGUITextIncrementalParse.GetConsoleStorage(),
	TEXT("1: an incremental layout finds the edit from the text itself (what the old and the new content start and end with in common), takes every paragraph the edit did not touch where it stands -- no hash, no comparison -- and reads only the window around the edit, splicing it into the elements, records and boundary bits it kept. 0: every element is read again and paragraphs are found by their content, as round-4 layouts did."),
	ECVF_Default);

// The innermost step of the chain: it takes effect only with both incremental layout and
// incremental parse on. To find which step causes a wrong layout, turn this one off first and work
// outwards.
FVessaConsoleBoundInt GVessaGUITextIncrementalMeasure(1);
static FAutoConsoleVariableRef CVarVessaGUITextIncrementalMeasure(
	TEXT("VessaGUI.Text.IncrementalMeasure"),
	GVessaGUITextIncrementalMeasure.GetConsoleStorage(),
	TEXT("1: inside a long paragraph an edit touched, only a window around the edit -- a segment of untouched text on either side -- is shaped and measured again and spliced into the rest, which stays as it was. Needs VessaGUI.Text.IncrementalParse. 0: an edited paragraph is measured whole, as round-4 layouts did."),
	ECVF_Default);

FVessaConsoleBoundInt GVessaGUITextInPlaceDisplayList(1);
static FAutoConsoleVariableRef CVarVessaGUITextInPlaceDisplayList(
	TEXT("VessaGUI.Text.InPlaceDisplayList"),
	GVessaGUITextInPlaceDisplayList.GetConsoleStorage(),
	TEXT("1: an incremental layout edits the display list it wrote last time where it is: the lines the edit changed are placed again and spliced in, the lines after them rebased, and a line is moved only when its place changed. 0: the display list is written whole, kept lines copied from a copy the layout kept, as round-4 layouts did."),
	ECVF_Default);

FVessaConsoleBoundInt GVessaGUITextShapeCache(1);
static FAutoConsoleVariableRef CVarVessaGUITextShapeCache(
	TEXT("VessaGUI.Text.ShapeCache"),
	GVessaGUITextShapeCache.GetConsoleStorage(),
	TEXT("1: a word shaped before -- in any text, with the same face, size, script, direction, language and features -- is taken from the shape cache instead of being shaped again. 0: every run is shaped whole, as before the cache."),
	ECVF_Default);

// The help text's figures come to roughly 280 bytes a word (4096 * 1024 / 15,000), so a budget of
// 1024 KB holds about 3,750 words. Trying a new value costs the words already shaped, as the
// change empties the cache.
FVessaConsoleBoundInt GVessaGUITextShapeCacheKB(4096);
static FAutoConsoleVariableRef CVarVessaGUITextShapeCacheKB(
	TEXT("VessaGUI.Text.ShapeCacheKB"),
	GVessaGUITextShapeCacheKB.GetConsoleStorage(),
	TEXT("The text shape cache's budget in KB; 4096 holds about 15,000 words. The least recently used words go first. A change empties the cache; 0 keeps nothing."),
	ECVF_Default);

// The handler's log messages spell out this command's name, so a rename has to be made in both
// places.
static FAutoConsoleCommand CCmdVessaGUITextShapeCacheFlush(
	TEXT("VessaGUI.Text.ShapeCacheFlush"),
	TEXT("Empties the text shape cache. Its counters are kept."),
	FConsoleCommandDelegate::CreateStatic(&VessaGUI::ConsoleCommands::VessaGUITextShapeCacheFlush),
	ECVF_Default);

// Set it before the widget under test is initialised, since existing widgets keep their
// subscriptions. A value that updates at 1 but not at 0 points to a path whose change is not
// announced.
TAutoConsoleVariable<int32> CVarVessaUIBindingForcePoll(
	TEXT("VessaUI.Binding.ForcePoll"),
	0,
	TEXT("1: every property binding compiled with recorded dependencies is polled every frame instead of subscribed to the paths it reads. Applies to widgets initialized after it is set. For finding a value that does not update because nothing announces its change."),
	ECVF_Default);

static FAutoConsoleCommand CCmdVessaUIBindingDump(
	TEXT("VessaUI.Binding.Dump"),
	TEXT("Log every live VessaGUI user widget with property bindings: how many are subscribed, polled, constant and legacy, and for each polled one with recorded dependencies, the member that keeps it on the poll."),
	FConsoleCommandDelegate::CreateStatic(&VessaGUI::ConsoleCommands::VessaUIBindingDump),
	ECVF_Default);

// The delegate type decides what the handler receives: this one passes the words typed after the
// name, the world and the output device, which the Json and File= forms rely on.
static FAutoConsoleCommandWithWorldArgsAndOutputDevice CCmdVessaGUIMemory(
	TEXT("VessaGUI.Memory"),
	TEXT("What VessaGUI holds in memory: each font's glyph atlas (slices, GPU bytes, the CPU copy, cells, glyphs), the sprite atlas pages, and in every world with a UI manager the canvas meshes' sections and the paint rows. VessaGUI.Memory prints it; VessaGUI.Memory Json prints it as JSON instead; VessaGUI.Memory File=<path> writes the JSON to a file (relative to Saved)."),
	FConsoleCommandWithWorldArgsAndOutputDeviceDelegate::CreateStatic(&VessaGUI::ConsoleCommands::VessaGUIMemory),
	ECVF_Default);

static FAutoConsoleCommandWithWorld CCmdVessaGUIDiagFindTreeBridges(
	TEXT("VessaGUI.Diag.FindTreeBridges"),
	TEXT("Lists every reference from an object the current world's levels keep -- an actor, one of its components or sub-objects -- into a VessaGUI widget tree, and whose tree it is. A play session's copy of the level follows such a reference into the tree."),
	FConsoleCommandWithWorldDelegate::CreateStatic(&VessaGUI::ConsoleCommands::VessaGUIDiagFindTreeBridges),
	ECVF_Default);

// The name is repeated in both of the handler's messages, the one for a missing manager and the
// heading, and has to be kept the same there.
static FAutoConsoleCommandWithWorld CCmdVessaGUIListPendingWidgets(
	TEXT("vessagui.ListPendingWidgets"),
	TEXT("List widgets created but not yet added to anything, with how long they have been waiting."),
	FConsoleCommandWithWorldDelegate::CreateStatic(&VessaGUI::ConsoleCommands::VessaGUIListPendingWidgets),
	ECVF_Default);

static FAutoConsoleCommandWithWorldArgsAndOutputDevice CCmdVessaUICapture(
	TEXT("VessaUI.Capture"),
	TEXT("Writes PNG pictures of this world's UI: the viewport, and every root canvas that renders into a target. VessaUI.Capture [Directory]; without a directory, a new one under Saved/VessaUI/Captures."),
	FConsoleCommandWithWorldArgsAndOutputDeviceDelegate::CreateStatic(&VessaGUI::ConsoleCommands::VessaUICapture),
	ECVF_Default);
