/*
 * Drives a text visual through a small live world and checks the outcome of each change from
 * several sides: the dirty marks it leaves, whether the parent's layout is asked to run again, and
 * whether the text's layout generation grows. The tests share one setup struct that builds world,
 * font, widgets and canvas and takes them down again, so each case can start from a clean text.
 * The usual order is prepare, clear the marks, change, then read; a mark left from the preparation
 * would otherwise count as an effect of the change. Later tests force a geometry build and inspect
 * its results: vertices, caret slots, tags, and the paint rows queued for the shader.
 */
#include "../VessaWidgetTestTypes.h"
#include "Core/VessaCanvas.h"
#include "CoreGlobals.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "Fonts/VessaUIFontData_Bitmap.h"
#include "Internationalization/Internationalization.h"
#include "Layout/VessaLayoutContainerStackBox.h"
#include "Core/VessaPaintRows.h"
#include "Core/VessaUIDataAsTexture.h"
#include "Core/VessaUIRichTextCustomStyleData.h"
#include "Library/VessaTextPaintLibrary.h"
#include "Materials/MaterialInterface.h"
#include "RHI.h"
#include "Serialization/MemoryReader.h"
#include "UObject/UnrealType.h"
#include "Serialization/MemoryWriter.h"
#include "VessaGUICustomVersion.h"
#include "VessaTweener.h"
#include "Visuals/VessaText.h"

#include "Core/VessaCanvasPixelSnapping.h"
#include <cmath>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>

// A text whose created-widget lists a test can fill, as the image and emoji data do.
class UTextProbe : public UVessaText
{
	UCLASS_BODY(UTextProbe, UVessaText, VessaGUITests)

public:
	// Hands out the list by reference, so a test can put a widget in it without laying out an
	// image tag first.
	TArray<UVessaWidget*>& ImageWidgets() { return CreatedRichTextImageObjectArray; }
	// Zeroes both flag sets without building anything. Marks read afterwards therefore come from
	// the next change, while the stale geometry stays as it was.
	void ClearDirt()
	{
		VertexDirtyFlags = 0;
		RenderDirtyFlags = 0;
	}
	// Passes true for all four update flags, so the build runs even when nothing is marked dirty.
	// With all four false, OnUpdateGeometry returns before it touches the layout.
	void BuildNow() { OnUpdateGeometry(*Geometry, true, true, true, true); }
	void HoldAtlas(UVessaUIFontData_BaseObject* InFont, int32 Id) { SetFontAtlasReference(InFont, Id); }
};

// A font whose coverage atlas counts the references texts hold on each generation.
class UCountingCoverageFont : public UVessaUIFontData_Bitmap
{
	UCLASS_BODY(UCountingCoverageFont, UVessaUIFontData_Bitmap, VessaGUITests)

public:
	// Raised by hand in a test to play the part of an atlas that was rebuilt while a text had its
	// reference parked.
	int32 Generation = 1;
	// Maps a generation to its number of holders. An entry is removed when its count falls below
	// one, so an empty map means that nobody holds a reference.
	TMap<int32, int32> References;
	int32 GetCoverageGeneration() override { return Generation; }
	// Moves one reference from Old to New, where 0 on either side means no generation. From 0 to 1
	// leaves one holder on 1; from 1 to 0 empties the map; from 2 to 3 takes the entry for 2 away
	// and adds one for 3.
	void UpdateCoverageGenerationReference(int32 Old, int32 New) override
	{
		if (Old == New) return;
		if (New != 0) ++References.FindOrAdd(New);
		// Releasing a generation that was not held creates an entry at 0, lowers it to -1 and
		// removes it at once, so no negative count stays behind.
		if (Old != 0 && --References.FindOrAdd(Old) < 1) References.Remove(Old);
	}
};

// Bound by script-style delegates: records the hyperlink ids it hears.
class UHyperlinkListener : public UObject
{
	UCLASS_BODY(UHyperlinkListener, UObject, VessaGUITests)

public:
	// The macro makes the method known to reflection, which BindUFunction needs to find it by the
	// name OnLink.
	UFUNCTION(OnLink, FUNC_None, "Id")
	void OnLink(FName Id) { Heard.Add(Id); }
	TArray<FName> Heard;
};

// An object with no saved properties: its stream is what a text saved before it had any reads.
class UEmptySaved : public UObject
{
	UCLASS_BODY(UEmptySaved, UObject, VessaGUITests)
};

namespace
{
using VessaWidgetTests::MakeWidget;
// A fixed system path: the glyph sizes and widths expected below rest on this font being installed
// there.
const TCHAR* DejaVuSansTextVisual = TEXT("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");

// One bit each for triangles, positions, UVs and colour. The first three come from the vertex
// flags and the last from the render flags; Marks() folds both sets into one number, so a case can
// expect T | P | U, which is 7, or all four, which is 15.
constexpr uint8 T = 1, P = 2, U = 4, C = 8;

// A world with a UI manager, a root canvas with a layout container, and one 200 x 50 text on a
// child, drawn with DejaVu Sans.
struct FTextWorld
{
	FTextWorld()
	{
		// Shared by all instances, so that each world gets a name of its own: TextVisualWorld1,
		// TextVisualWorld2 and so on, even when one test builds several.
		static int32 Serial = 0;
		// Remembered before it is overwritten and put back by the destructor, so the limit set
		// here does not carry over into other tests of the same process.
		SavedLayers = GMaxTextureArrayLayers;
		GMaxTextureArrayLayers = 256;
		// The game instance carries the tween manager the paint tweens run on.
		GameInstance = NewObject<UGameInstance>(GetTransientPackage(), UGameInstance::StaticClass());
		// The struct holds plain pointers that the garbage collector does not see. Rooting keeps
		// the game instance, and below it the world, alive until the destructor releases them.
		GameInstance->AddToRoot();
		GameInstance->Init();
		World = UWorld::CreateWorld(EWorldType::Game, false, FName(*FString::Printf(TEXT("TextVisualWorld%d"), ++Serial)), GameInstance);
		World->AddToRoot();
		// The link is set in both directions: the world received the instance when it was created,
		// and the instance learns of the world here, before play begins.
		GameInstance->SetWorld(World);
		World->BeginPlay();
		Font = NewObject<UVessaUIFontData_Bitmap>();
		Font->SetFontFilePath(DejaVuSansTextVisual, false);
		Root = MakeWidget(World, TEXT("Root"));
		// Gives the root a container whose dirty flag Relaid() can read. Without one there would
		// be nothing to show that a text asked its parent for a new layout.
		Root->CreateNewLayoutContainer(UTwoChildContainer::StaticClass());
		Child = MakeWidget(World, TEXT("Text"));
		Root->AddChild(Child);
		Child->SetWidth(200.f);
		Child->SetHeight(50.f);
		Text = static_cast<UTextProbe*>(Child->CreateNewVisual(UTextProbe::StaticClass()));
		Text->SetFont(Font);
		UVessaWidget::RegisterHierarchy(Root);
		Canvas = Root->AddComponent<UVessaCanvas>();
		Canvas->SetRenderMode(EVessaRenderMode::ScreenSpaceOverlay);
		// Runs one whole frame, so a test body starts after the first tick and its end-of-frame
		// updates rather than in the middle of the setup.
		Frame();
	}
	// Takes things down against the order of construction: the world goes first, while its game
	// instance still works, then the instance is shut down and unrooted, and the texture layer
	// limit is restored last.
	~FTextWorld()
	{
		World->DestroyWorld(false);
		World->RemoveFromRoot();
		GameInstance->Shutdown();
		GameInstance->RemoveFromRoot();
		GMaxTextureArrayLayers = SavedLayers;
	}
	// Stands in for the engine loop: it advances the frame counter, ticks by 16 milliseconds and
	// then sends the end-of-frame updates. Twenty calls make 0.32 seconds of world time.
	void Frame()
	{
		++GFrameCounter;
		World->Tick(LEVELTICK_All, 0.016f);
		World->SendAllEndOfFrameUpdates();
	}
	// T P U C of the text, as bits.
	uint8 Marks() const
	{
		const uint8 V = Text->GetVertexDirtyFlags();
		return ((V & UVessaVisualBatchMesh::VertexDirtyTriangles) ? T : 0) | ((V & UVessaVisualBatchMesh::VertexDirtyPosition) ? P : 0) |
			((V & UVessaVisualBatchMesh::VertexDirtyUV) ? U : 0) | ((Text->GetRenderDirtyFlags() & UVessaVisual::RenderDirtyColor) ? C : 0);
	}
	// Resets both places the checks read. Marks() looks at the text and Relaid() at the root's
	// container, so clearing just one would leave the other reporting the setup.
	void Clear()
	{
		Text->ClearDirt();
		Root->GetLayoutContainer()->ClearLayoutDirty();
	}
	// Tells whether the parent's container was asked to lay out again. This is separate from
	// Generation(), which tells whether the text itself did.
	bool Relaid() const { return Root->GetLayoutContainer()->IsLayoutDirty(); }
	// Grows by one with each new layout of the text, so comparing two readings shows whether a
	// layout ran in between and, where the difference is checked, how many did.
	int32 Generation() const { return Text->GetLayout().GetGeneration(); }

	int32 SavedLayers = 0;
	UGameInstance* GameInstance = nullptr;
	UWorld* World = nullptr;
	UVessaUIFontData_Bitmap* Font = nullptr;
	UVessaWidget* Root = nullptr;
	UVessaWidget* Child = nullptr;
	UTextProbe* Text = nullptr;
	UVessaCanvas* Canvas = nullptr;
};
} // namespace

// Works on a bare object without widget, font or world, so the values come from construction
// alone.
TEST(VessaTextVisual, ConstructedTextIsNoRaycastTargetAndCentred)
{
	UVessaText* Text = NewObject<UVessaText>();
	EXPECT_FALSE(Text->GetRaycastTarget());
	EXPECT_TRUE(Text->GetGeometry()->bIsTextGeometry);
	EXPECT_EQ(Text->GetParagraphHorizontalAlignment(), EVessaUITextParagraphHorizontalAlign::Center);
	EXPECT_EQ(Text->GetParagraphVerticalAlignment(), EVessaUITextParagraphVerticalAlign::Middle);
	EXPECT_EQ(Text->GetText().ToString(), TEXT("New Text"));
	EXPECT_EQ(Text->GetOverflowType(), EVessaUITextOverflowType::VerticalOverflow);
	EXPECT_EQ(Text->GetWrappingPolicy(), ETextWrappingPolicy::AllowPerCharacterWrapping);
	// -1 has all bits set, so no kind of tag is filtered out at first.
	EXPECT_EQ(Text->GetRichTextTagFilterFlags(), -1);
	EXPECT_FLOAT_EQ(Text->GetFillProgress(), 1.f);
	EXPECT_FLOAT_EQ(Text->GetFacePaint().Gradient.Angle, 180.f);
	EXPECT_TRUE(Text->GetFacePaint().Gradient.Stops.IsEmpty());
	EXPECT_FLOAT_EQ(Text->GetPreferredWidth(), -1.f) << "never laid out";
}

// Runs each case in a world of its own and compares the marks as an exact set, so a setter that
// marks too much fails just as one that marks too little. The table is the place to look up which
// streams a property reaches.
TEST(VessaTextVisual, SettersMarkWhatTheirChangeReaches)
{
	struct FCase
	{
		const char* Name;
		// Brings the text into the state the case needs; its own marks are cleared before Change
		// runs.
		std::function<void(UVessaText*)> Prepare;
		std::function<void(UVessaText*)> Change;
		// The exact set of bits expected, with 0 for a call that must leave the geometry alone.
		uint8 Marks;
		// Whether the parent must be told, which can happen without a single vertex mark, as the
		// minimum width shows.
		bool bRelaid;
	};
	const auto None = [](UVessaText*) {};
	// Several cases turn on how a value is compared. NaN differs from everything, itself included,
	// so a plain inequality test would take it for a new size. Fill progress of -3 still counts as
	// a change, because it is clamped to 0 while the text stood at 1. The two letter case entries
	// show that "new text" and "EN" are not the same as "New Text" and "en".
	const FCase Cases[] = {
		{"italic only moves glyphs", None, [](UVessaText* X) { X->SetFontStyle(EVessaUITextFontStyle::Italic); }, P, true},
		{"bold rebuilds everything", None, [](UVessaText* X) { X->SetFontStyle(EVessaUITextFontStyle::Bold); }, T | P | U | C, true},
		{"ellipsis moves glyphs", None, [](UVessaText* X) { X->SetOverflowType(EVessaUITextOverflowType::Ellipsis); }, P, true},
		{"truncate rebuilds everything", None, [](UVessaText* X) { X->SetOverflowType(EVessaUITextOverflowType::Truncate); }, T | P | U | C, true},
		{"alignment never re-lays out", None, [](UVessaText* X) { X->SetParagraphHorizontalAlignment(EVessaUITextParagraphHorizontalAlign::Left); }, P,
			false},
		{"vertical alignment neither", None, [](UVessaText* X) { X->SetParagraphVerticalAlignment(EVessaUITextParagraphVerticalAlign::Top); }, P, false},
		{"minimum size without best fit", None, [](UVessaText* X) { X->SetBestFitMinSize(0.5f); }, 0, false},
		{"minimum size with best fit", [](UVessaText* X) { X->SetBestFit(true); }, [](UVessaText* X) { X->SetBestFitMinSize(0.5f); }, P, true},
		{"fill progress", None, [](UVessaText* X) { X->SetFillProgress(-3.f); }, U, false},
		{"glow boost", None, [](UVessaText* X) { X->SetGlowBoost(2.f); }, P | U, false},
		{"NaN size never lands", None, [](UVessaText* X) { X->SetFontSize(std::numeric_limits<float>::quiet_NaN()); }, 0, false},
		{"same size", None, [](UVessaText* X) { X->SetFontSize(16.f); }, 0, false},
		{"size", None, [](UVessaText* X) { X->SetFontSize(20.f); }, P, true},
		{"same display string", None, [](UVessaText* X) { X->SetText(FText::FromString(TEXT("New Text"))); }, 0, false},
		{"other letter case", None, [](UVessaText* X) { X->SetText(FText::FromString(TEXT("new text"))); }, T | P | U, true},
		{"empty language stays", None, [](UVessaText* X) { X->SetLanguage(TEXT("")); }, 0, false},
		{"language case differs", [](UVessaText* X) { X->SetLanguage(TEXT("en")); }, [](UVessaText* X) { X->SetLanguage(TEXT("EN")); }, P, true},
		{"minimum width only re-lays out", None, [](UVessaText* X) { X->SetMinDesiredWidth(10.f); }, 0, true},
		{"text style", None,
			[](UVessaText* X) {
				// The setter takes a complete style, so the current one is copied, one field is
				// changed and the whole is written back. The other fields stay equal and the marks
				// belong to the glow width.
				FVessaTextStyle Style = X->GetTextStyle();
				Style.GlowWidth = 0.5f;
				X->SetTextStyle(Style);
			},
			T | P | U, false},
		{"underline", None, [](UVessaText* X) { X->SetUnderline(true); }, T | P | U | C, true},
		{"rich text", None, [](UVessaText* X) { X->SetRichText(true); }, T | P | U | C, true},
		{"tab size clamps", None, [](UVessaText* X) { X->SetTabSize(-4.f); }, P, true},
		{"paint boxes", None, [](UVessaText* X) { X->SetPaintBoxes(EVessaTextPaintBox::Line, EVessaTextPaintBox::Line); }, T | P | U | C, false},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		FTextWorld W;
		Case.Prepare(W.Text);
		// Placed after Prepare on purpose: turning best fit on, for instance, leaves marks that do
		// not belong to the minimum size set next.
		W.Clear();
		Case.Change(W.Text);
		EXPECT_EQ(W.Marks(), Case.Marks);
		EXPECT_EQ(W.Relaid(), Case.bRelaid);
	}

	// The same setters seen from the stored value. A minimum size of 0.5 is raised to 1, fill
	// progress of -3 and 7 ends at 0 and 1, and a tab size of -4 becomes 0.
	FTextWorld W;
	W.Text->SetBestFitMinSize(0.5f);
	EXPECT_FLOAT_EQ(W.Text->GetBestFitMinSize(), 1.f);
	W.Text->SetFillProgress(-3.f);
	EXPECT_FLOAT_EQ(W.Text->GetFillProgress(), 0.f);
	W.Text->SetFillProgress(7.f);
	EXPECT_FLOAT_EQ(W.Text->GetFillProgress(), 1.f);
	W.Text->SetTabSize(-4.f);
	EXPECT_FLOAT_EQ(W.Text->GetTabSize(), 0.f);
}

// Tells two neighbouring filter bits apart. Bit 9 governs image tags here: clearing bit 8 must
// leave the created widgets alone, and clearing bit 9 must destroy them and empty the list.
TEST(VessaTextVisual, DroppingTheImageTagBitDestroysTheImageWidgets)
{
	FTextWorld W;
	W.Text->SetRichText(true);
	UVessaWidget* Image = MakeWidget(W.World, TEXT("Image"));
	W.Child->AddChild(Image);
	// Entered by hand as if an image tag had created it; the text then treats the widget as its
	// own and destroys it with the rest.
	W.Text->ImageWidgets().Add(Image);
	// Clears bit 8 alone: all bits set without 256 gives -257, in which bit 9 is still on.
	W.Text->SetRichTextTagFilterFlags(-1 & ~(1 << 8));
	EXPECT_EQ(W.Text->GetCreatedRichTextImageObjectArray().Num(), 1) << "the image bit is still set";
	// Gives -513, with bit 8 on again and bit 9 off, so the widget's end can be traced to that one
	// bit.
	W.Text->SetRichTextTagFilterFlags(~(1 << 9));
	EXPECT_TRUE(W.Text->GetCreatedRichTextImageObjectArray().IsEmpty());
	// Either outcome counts as gone, since a destroyed widget may still be a valid object in its
	// final state or may already be invalid.
	EXPECT_TRUE(Image->GetLifecycleState() == EVessaWidgetLifecycleState::Destroyed || !IsValid(Image));
}

// Loads the same bytes under different version labels. With nothing saved for the text, a version
// below 6 turns the raycast target on, version 6 keeps the constructor's false, and port flag
// 0x1000 leaves it false even at version 5.
TEST(VessaTextVisual, TextsSavedBeforeVersionSixLoadAsRaycastTargets)
{
	TArray<uint8> Bytes;
	{
		FMemoryWriter Writer(Bytes, true);
		NewObject<UEmptySaved>()->Serialize(Writer);
	}
	struct FCase
	{
		int32 Version;
		uint32 PortFlags;
		bool bExpected;
	};
	for (const FCase& Case : {FCase{5, 0, true}, FCase{6, 0, false}, FCase{5, 0x1000, false}})
	{
		SCOPED_TRACE(Case.Version);
		UVessaText* Text = NewObject<UVessaText>();
		FMemoryReader Reader(Bytes, true);
		// The version and the port flags have to be on the reader before Serialize, because the
		// text consults them while it loads.
		Reader.SetCustomVersion(FVessaGUICustomVersion::GUID, Case.Version, TEXT("VessaGUI"));
		Reader.SetPortFlags(Case.PortFlags);
		Text->Serialize(Reader);
		EXPECT_EQ(Text->GetRaycastTarget(), Case.bExpected);
	}

	// A value the old data saved wins over the migration.
	UVessaText* Saved = NewObject<UVessaText>();
	TArray<uint8> SavedBytes;
	{
		FMemoryWriter Writer(SavedBytes, true);
		Saved->Serialize(Writer);
	}
	// The bytes were written by a complete text but are labelled version 5, which by itself would
	// switch the target on. Reading false here shows that the saved value was kept.
	UVessaText* Loaded = NewObject<UVessaText>();
	FMemoryReader Reader(SavedBytes, true);
	Reader.SetCustomVersion(FVessaGUICustomVersion::GUID, 5, TEXT("VessaGUI"));
	Loaded->Serialize(Reader);
	EXPECT_FALSE(Loaded->GetRaycastTarget());
}

// Best fit searches whole sizes from the font size down to the minimum, inside the 200 x 50
// widget. Each block takes a fresh world, so no cached choice from an earlier block can answer for
// it.
TEST(VessaTextVisual, BestFitUsesWholeSizesAndCachesItsChoice)
{
	{
		FTextWorld W;
		W.Text->SetText(FText::FromString(TEXT("Fit")));
		W.Text->SetBestFit(true);
		W.Text->SetFontSize(10.9f);
		W.Text->UpdateLayoutIfDirty();
		// The upper end of the search is rounded down, so 10.9 starts at 10, and a short word fits
		// at that size.
		EXPECT_FLOAT_EQ(W.Text->GetRenderedFontSize(), 10.f);
	}
	{
		FTextWorld W;
		W.Text->SetText(FText::FromString(TEXT("Fit")));
		W.Text->SetBestFit(true);
		W.Text->SetFontSize(40.f);
		// Read before the first refresh, so the one step expected below includes the trial. A
		// search that laid out at 40 and then again for the result would raise the count by two.
		const int32 Before = W.Generation();
		W.Text->UpdateLayoutIfDirty();
		EXPECT_EQ(W.Generation(), Before + 1) << "the trial at 40 is the layout";
		EXPECT_FLOAT_EQ(W.Text->GetRenderedFontSize(), 40.f);
		W.Text->UpdateLayoutIfDirty();
		EXPECT_EQ(W.Generation(), Before + 1);
		// A colour change keeps both the layout and the cached choice.
		W.Text->SetColor(FColor(10, 20, 30, 255));
		W.Text->UpdateLayoutIfDirty();
		EXPECT_EQ(W.Generation(), Before + 1);
		// Asks the cache with the parameters for size 40 after the colour change; an answer means
		// that colour is not part of what makes a cached choice stale.
		EXPECT_TRUE(W.Text->GetLayout().FindBestFitSize(W.Text->BuildLayoutParams(40.f)).IsSet());
	}
	{
		FTextWorld W;
		W.Text->SetText(FText::FromString(TEXT("A sentence far too long to fit in two hundred units at any size")));
		W.Text->SetOverflowType(EVessaUITextOverflowType::HorizontalOverflow);
		W.Text->SetBestFit(true);
		// A minimum that is not whole is rounded down as well: 9.7 lets the search end at 9, not
		// at 10.
		W.Text->SetBestFitMinSize(9.7f);
		W.Text->SetFontSize(30.f);
		W.Text->UpdateLayoutIfDirty();
		EXPECT_FLOAT_EQ(W.Text->GetRenderedFontSize(), 9.f) << "nothing fits: the floor of the minimum";
	}
	{
		FTextWorld W;
		W.Text->SetBestFit(true);
		// The font size lies below the minimum the text starts with. The minimum wins while best
		// fit is on, giving 8, and the plain size of 6 returns once it is off.
		W.Text->SetFontSize(6.f);
		W.Text->UpdateLayoutIfDirty();
		EXPECT_FLOAT_EQ(W.Text->GetRenderedFontSize(), 8.f);
		W.Text->SetBestFit(false);
		W.Text->UpdateLayoutIfDirty();
		EXPECT_FLOAT_EQ(W.Text->GetRenderedFontSize(), 6.f);
	}
	{
		FTextWorld W;
		W.Text->SetBestFit(true);
		W.Text->SetFontSize(30.f);
		// Top and bottom margins add up to 60, more than the height of 50, so there is no room in
		// which a size could be tried, and the font size is used unchanged.
		W.Text->SetMargin(FMargin(0.f, 30.f, 0.f, 30.f));
		W.Text->UpdateLayoutIfDirty();
		EXPECT_FLOAT_EQ(W.Text->GetRenderedFontSize(), 30.f) << "no room: best fit is skipped";
	}
}

// What the refresh compares comes partly from outside the text (its widget, the widgets above,
// the canvas), where no setter of the text hears of a change: each must still bring a new layout,
// and a colour from above must reach the kept parameters without one.
TEST(VessaTextVisual, TheRefreshSeesChangesFromOutsideTheText)
{
	struct FCase
	{
		const char* Name;
		std::function<void(FTextWorld&)> Change;
		// Here it means that the text's own generation grew, not that the parent's container was
		// marked.
		bool bRelaid;
	};
	// Changes of size, pivot, scale, snapping, render mode, culture or animator need a new layout,
	// while tint, opacity and colour multiplier alter the final colour alone. The last two cases
	// write fields through reflection, so the refresh has to notice them by comparing values.
	const FCase Cases[] = {
		{"widget width", [](FTextWorld& X) { X.Child->SetWidth(120.f); }, true},
		{"widget pivot", [](FTextWorld& X) { X.Child->SetPivot(FVector2D(0.0, 1.0)); }, true},
		{"canvas scale, set without a notice", [](FTextWorld& X) { X.Canvas->SetCanvasScale(2.f); }, true},
		{"pixel snapping above", [](FTextWorld& X) { X.Root->SetPixelSnapping(EWidgetPixelSnapping::SnapToPixel); }, true},
		{"tint above", [](FTextWorld& X) { X.Root->SetContentTint(FLinearColor(0.5f, 0.25f, 1.f, 1.f)); }, false},
		{"opacity above", [](FTextWorld& X) { X.Root->SetRenderOpacity(0.5f); }, false},
		{"opacity of the text's own widget", [](FTextWorld& X) { X.Child->SetRenderOpacity(0.25f); }, false},
		{"moved under a tinted parent",
			[](FTextWorld& X) {
				UVessaWidget* Tinted = MakeWidget(X.World, TEXT("Tinted"));
				X.Root->AddChild(Tinted);
				Tinted->SetContentTint(FLinearColor(0.2f, 1.f, 1.f, 1.f));
				X.Child->SetParent(Tinted);
			},
			false},
		{"render mode of the canvas", [](FTextWorld& X) { X.Canvas->SetRenderMode(EVessaRenderMode::WorldSpace); }, true},
		{"the current culture, for a text without a language",
			[](FTextWorld&) { ASSERT_TRUE(FInternationalization::Get().SetCurrentCulture(TEXT("de-DE"))); }, true},
		{"colour multiplier of the text", [](FTextWorld& X) { X.Text->SetColorMultiplier(FLinearColor(1.f, 0.5f, 0.5f, 1.f)); }, false},
		{"a per-character animator", [](FTextWorld& X) { X.Text->RegisterPerCharacterAnimation(X.Font); }, true},
		// Reflection, serialisation and tweens may write a field without its setter.
		{"an own field written without its setter",
			[](FTextWorld& X) {
				FProperty* Property = UVessaText::StaticClass()->FindPropertyByName(FName(TEXT("TabSize")));
				// A failed assertion returns from this lambda and not from the test; the checks in
				// the loop below still run for the case.
				ASSERT_NE(Property, nullptr);
				*Property->ContainerPtrToValuePtr<float>(X.Text) = 3.f;
			},
			true},
		{"the text written without its setter",
			[](FTextWorld& X) {
				FProperty* Property = UVessaText::StaticClass()->FindPropertyByName(FName(TEXT("Text")));
				ASSERT_NE(Property, nullptr);
				*Property->ContainerPtrToValuePtr<FText>(X.Text) = FText::FromString(TEXT("Inside"));
			},
			true},
	};
	// The culture belongs to the whole process and one case switches it to German, so the starting
	// one is kept to be put back.
	const FString SavedCulture = FInternationalization::Get().GetCurrentCulture()->GetName();
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		FTextWorld W;
		W.Text->SetText(FText::FromString(TEXT("Outside")));
		// Refreshed twice, so that Before is read from a text that has settled and a later rise
		// can be put down to the change.
		W.Text->UpdateLayoutIfDirty();
		W.Text->UpdateLayoutIfDirty();
		const int32 Before = W.Generation();
		Case.Change(W);
		W.Text->UpdateLayoutIfDirty();
		EXPECT_EQ(W.Generation() > Before, Case.bRelaid);
		// Compares the kept parameters with freshly built ones, which would expose an input the
		// refresh failed to pick up even where the generation looks right.
		EXPECT_TRUE(W.Text->GetLayout().GetParams() == W.Text->BuildLayoutParams(W.Text->GetRenderedFontSize()));
		// Checked by itself because the colour has to arrive also in the cases that keep their
		// layout.
		EXPECT_EQ(W.Text->GetLayout().GetParams().Color, W.Text->GetFinalColor());
		// Asked again with nothing changed since, the text keeps its layout.
		const int32 After = W.Generation();
		W.Text->UpdateLayoutIfDirty();
		EXPECT_EQ(W.Generation(), After);
		// Done inside the loop, so that the German culture does not reach the cases that follow.
		FInternationalization::Get().SetCurrentCulture(SavedCulture);
	}

	// Two texts that differ in nearly everything, refreshed in turn, each keep their own set.
	FTextWorld W;
	UVessaWidget* Other = MakeWidget(W.World, TEXT("Other"));
	W.Root->AddChild(Other);
	Other->SetWidth(90.f);
	Other->SetHeight(70.f);
	UVessaText* Second = static_cast<UVessaText*>(Other->CreateNewVisual(UVessaText::StaticClass()));
	Second->SetFont(W.Font);
	Second->SetText(FText::FromString(TEXT("a much longer second text")));
	Second->SetTextTransform(EVessaUITextTransformPolicy::ToUpper);
	Second->SetLanguage(TEXT("de-DE"));
	Second->SetRichText(true);
	Second->SetUnderline(true);
	Second->SetFontSize(11.f);
	Second->SetColor(FColor(1, 2, 3, 4));
	W.Text->SetText(FText::FromString(TEXT("First")));
	// Alternates between the two texts several times. If they shared any remembered inputs, each
	// refresh would see the other's values as a change and lay out again.
	for (int32 Round = 0; Round < 3; ++Round)
	{
		W.Text->UpdateLayoutIfDirty();
		Second->UpdateLayoutIfDirty();
	}
	const int32 FirstGeneration = W.Generation();
	const int32 SecondGeneration = Second->GetLayout().GetGeneration();
	W.Text->UpdateLayoutIfDirty();
	Second->UpdateLayoutIfDirty();
	EXPECT_EQ(W.Generation(), FirstGeneration) << "nothing changed";
	EXPECT_EQ(Second->GetLayout().GetGeneration(), SecondGeneration) << "nothing changed";
	EXPECT_TRUE(W.Text->GetLayout().GetParams() == W.Text->BuildLayoutParams(W.Text->GetRenderedFontSize()));
	EXPECT_TRUE(Second->GetLayout().GetParams() == Second->BuildLayoutParams(Second->GetRenderedFontSize()));
	EXPECT_EQ(Second->GetLayout().GetParams().Text, TEXT("A MUCH LONGER SECOND TEXT"));
	EXPECT_EQ(Second->GetLayout().GetParams().Color, Second->GetFinalColor());
}

// Follows the preferred size from its natural value through minimum width and margins to a
// measurement at another width.
TEST(VessaTextVisual, PreferredSizeFollowsTheLaidOutBlock)
{
	FTextWorld W;
	W.Text->SetText(FText::FromString(TEXT("Hi")));
	const float Natural = W.Text->GetPreferredWidth();
	EXPECT_GT(Natural, 5.f);
	EXPECT_LT(Natural, 60.f);
	W.Text->SetMinDesiredWidth(200.f);
	// The short word is narrower than 60, so the minimum of 200 decides the result.
	EXPECT_FLOAT_EQ(W.Text->GetPreferredWidth(), 200.f);
	W.Text->SetMargin(FMargin(300.f, 2.f, 0.f, 3.f));
	EXPECT_GT(W.Text->GetPreferredWidth(), 300.f);
	// The margin's top of 2 and bottom of 3 are added to the height of the laid out text, giving
	// the 5.
	EXPECT_FLOAT_EQ(W.Text->GetPreferredHeight(), W.Text->GetLayout().GetTextSize().Y + 5.f);

	// A wrapping text measured at a narrower width is taller; within half a unit it is not measured.
	W.Text->SetMargin(FMargin());
	W.Text->SetMinDesiredWidth(0.f);
	W.Text->SetText(FText::FromString(TEXT("several words that wrap onto more lines")));
	// 200.3 is 0.3 away from the width of 200 the text is laid out at, so the existing layout
	// answers and no separate measuring layout is created.
	const FVector2D Wide = W.Text->GetPreferredSize(TOptional<float>(200.3f));
	EXPECT_EQ(W.Text->GetMeasureLayout(), nullptr);
	// 60 is far from the current width, so a second layout does the measuring and the text's own
	// one is left alone.
	const FVector2D Narrow = W.Text->GetPreferredSize(TOptional<float>(60.f));
	ASSERT_NE(W.Text->GetMeasureLayout(), nullptr);
	EXPECT_GT(Narrow.Y, Wide.Y);
	EXPECT_LE(Narrow.X, 60.f);
}

// A stack box measuring a wrapping text under a width gets the text's height at that width, not
// at whatever width the text had before.
TEST(VessaTextVisual, AContainerMeasuresAWrappingTextAtTheWidthItProposes)
{
	FTextWorld W;
	W.Text->SetText(FText::FromString(TEXT("several words that wrap onto more lines")));
	W.Text->SetAutoWrapText(true);
	// Replaces the container from the setup; the text's widget remains a child of the root and
	// becomes what the box measures.
	UVessaLayoutContainer* Box = W.Root->CreateNewLayoutContainer(UVessaLayoutContainerStackBox::StaticClass());
	ASSERT_NE(Box, nullptr);
	const FVector2D AtWidth = W.Text->GetPreferredSize(TOptional<float>(60.f));
	// An unset width asks for the size at the width the text has now.
	const FVector2D Current = W.Text->GetPreferredSize(TOptional<float>());
	// The final check means something only if the two heights differ; with equal heights the box
	// could measure at the wrong width unnoticed.
	ASSERT_GT(AtWidth.Y, Current.Y);
	const FVector2D Desired = Box->GetDesiredSize(FVessaLayoutConstraint::Exactly(60.f), FVessaLayoutConstraint::Unconstrained());
	EXPECT_LE(Desired.X, 60.0);
	EXPECT_FLOAT_EQ(float(Desired.Y), float(AtWidth.Y));
}

// Checks that one click reaches both the native and the script event, that other indices raise
// neither, and how far outside its box a link can still be hit.
TEST(VessaTextVisual, HyperlinksRaiseBothEventsAndHitWithAMargin)
{
	FTextWorld W;
	W.Text->SetRichText(true);
	W.Text->SetFontSize(20.f);
	W.Text->SetText(FText::FromString(TEXT("<a=home>Go</a> <mark>x</mark>")));
	// Builds at once, so that the tags and the glyph positions the link's box is made from exist
	// before they are read.
	W.Text->BuildNow();
	const TArray<FVessaUIText_RichTextCustomTag>& Tags = W.Text->GetRichTextCustomTagArray();
	ASSERT_EQ(Tags.Num(), 2);
	// The order of the two tags is not taken for granted. With exactly two of them, 1 - Link is
	// then the index of the one that is no link.
	const int32 Link = Tags[0].bHyperlink ? 0 : 1;

	TArray<FName> Native;
	W.Text->OnHyperlinkClicked.AddLambda([&Native](FName Id) { Native.Add(Id); });
	UHyperlinkListener* Listener = NewObject<UHyperlinkListener>();
	FScriptDelegate Delegate;
	Delegate.BindUFunction(Listener, TEXT("OnLink"));
	W.Text->OnHyperlinkClickedBP.Add(Delegate);
	EXPECT_TRUE(W.Text->ClickHyperlink(Link));
	EXPECT_EQ(Native, TArray<FName>{FName(TEXT("home"))});
	EXPECT_EQ(Listener->Heard, TArray<FName>{FName(TEXT("home"))});
	EXPECT_FALSE(W.Text->ClickHyperlink(1 - Link)) << "a custom tag that is no link";
	// An index past the end returns false as well, and the count of 1 below shows that neither
	// refused click raised the event.
	EXPECT_FALSE(W.Text->ClickHyperlink(5));
	EXPECT_EQ(Native.Num(), 1);

	FVessaTextLocalBox Box;
	ASSERT_TRUE(W.Text->GetHyperlinkBounds(Link, Box));
	const FTransform World = W.Child->GetWorldTransform();
	// The widget lies in the Y and Z plane with X as depth, so a box's X goes to the local Y axis
	// and its Y to the Z axis.
	auto WorldAt = [&World](float Y, float Z) { return World.TransformPosition(FVector(0.0, Y, Z)); };
	// The hit margin is a quarter of the font size: 20 gives 5. A point 4.5 left of the box still
	// hits and one 6 left of it misses.
	const float K = 20.f * 0.25f;
	const float MidZ = (Box.Min.Y + Box.Max.Y) * 0.5f;
	EXPECT_EQ(W.Text->FindHyperlinkIndexByWorldPosition(WorldAt(Box.Min.X - K * 0.9f, MidZ)), Link);
	EXPECT_EQ(W.Text->FindHyperlinkIndexByWorldPosition(WorldAt(Box.Min.X - K * 1.2f, MidZ)), -1);
	FName Id;
	// The corner itself belongs to the link, so the hit does not need the margin's inner side.
	EXPECT_TRUE(W.Text->FindHyperlinkByWorldPosition(WorldAt(Box.Max.X, Box.Max.Y), Id));
	EXPECT_EQ(Id, FName(TEXT("home")));
}

TEST(VessaTextVisual, TagColourOverridesFollowTheirTag)
{
	FTextWorld W;
	W.Text->SetRichText(true);
	W.Text->SetText(FText::FromString(TEXT("<mark>ab</mark> cd")));
	const FColor Red(255, 0, 0, 255);
	// The text has just one tag, index 0, so this colour is set for a tag that does not exist yet.
	W.Text->SetTagColorOverride(1, Red);
	FColor Out;
	EXPECT_TRUE(W.Text->GetTagColorOverride(1, Out)) << "kept as a placeholder";
	// A negative index can never belong to a later tag, so nothing is kept for it.
	W.Text->SetTagColorOverride(-1, Red);
	EXPECT_FALSE(W.Text->GetTagColorOverride(-1, Out));

	// A second tag appears: the placeholder attaches to it and survives the next layouts.
	W.Text->SetText(FText::FromString(TEXT("<mark>ab</mark> <note>cd</note>")));
	EXPECT_TRUE(W.Text->GetTagColorOverride(1, Out));
	EXPECT_EQ(Out, Red);
	W.Text->SetTagColorOverride(0, Red);
	W.Clear();
	// The marks were cleared just before, so a second call with the same colour must leave them at
	// 0; a different colour then marks the colour stream alone.
	W.Text->SetTagColorOverride(0, Red);
	EXPECT_EQ(W.Marks(), 0) << "the same colour twice";
	W.Text->SetTagColorOverride(0, FColor(0, 0, 255, 255));
	EXPECT_EQ(W.Marks(), C);

	// Tag 0 moves to other characters: its override goes, tag 1's stays while it is unchanged.
	W.Text->SetText(FText::FromString(TEXT("xy <mark>ab</mark> <note>cd</note>")));
	// The three characters in front move "ab" from positions 0 and 1 to 3 and 4, and "cd" from 3
	// and 4 to 6 and 7. Neither tag covers its old characters, so neither override is carried
	// over.
	EXPECT_FALSE(W.Text->GetTagColorOverride(0, Out));
	EXPECT_FALSE(W.Text->GetTagColorOverride(1, Out)) << "tag 1 moved as well";
	W.Text->SetText(FText::FromString(TEXT("plain")));
	EXPECT_TRUE(W.Text->GetRichTextCustomTagArray().IsEmpty());
}

// The slot and the line are passed in and out, so each call goes on from where the previous one
// left the caret.
TEST(VessaTextVisual, CaretMovesStayOnTheLaidOutLines)
{
	FTextWorld W;
	W.Text->SetText(FText::FromString(TEXT("one\ntwo")));
	int32 Slot = 1;
	int32 Line = 0;
	FVector2f Pos;
	W.Text->GetCaretAtCharacterIndex(Slot, Pos, Line);
	EXPECT_EQ(Line, 0);
	const FVector2f First = Pos;
	EXPECT_FALSE(W.Text->MoveCaret(EVessaTextCaretMove::Up, Slot, Line, Pos));
	EXPECT_EQ(Slot, 1);
	EXPECT_EQ(Line, 0);
	EXPECT_FLOAT_EQ(Pos.X, First.X) << "the nearest stop of line 0 is the one it was on";
	// A value outside the known moves is refused in the same way as a move that has nowhere to go.
	EXPECT_FALSE(W.Text->MoveCaret(static_cast<EVessaTextCaretMove>(6), Slot, Line, Pos));
	EXPECT_TRUE(W.Text->MoveCaret(EVessaTextCaretMove::Down, Slot, Line, Pos));
	EXPECT_EQ(Line, 1);

	const int32 Last = W.Text->GetLastCharacterIndex();
	ASSERT_GT(Last, 3);
	// Ten slots beyond the end: the index is corrected in place to the last slot, and the line
	// comes out as the last line.
	int32 Past = Last + 10;
	W.Text->GetCaretAtCharacterIndex(Past, Pos, Line);
	EXPECT_EQ(Past, Last);
	EXPECT_EQ(Line, W.Text->GetLayout().GetLines().Num() - 1);
	EXPECT_TRUE(W.Text->MoveCaret(EVessaTextCaretMove::Start, Past, Line, Pos));
	// Starting from the last line, this lands on slot 0, so Start means the beginning of the text
	// rather than that of the current line.
	EXPECT_EQ(Past, 0);
	EXPECT_EQ(W.Text->SourceIndexToCharacterIndex(0), 0);
	TArray<FVessaTextRangeRect> Rects;
	// A range whose start equals its end covers no character and gives no rectangle.
	W.Text->GetCharacterRangeBounds(2, 2, Rects);
	EXPECT_TRUE(Rects.IsEmpty());
	W.Text->GetCharacterRangeBounds(0, 2, Rects);
	ASSERT_FALSE(Rects.IsEmpty());
	EXPECT_GT(Rects[0].Width, 0);
	EXPECT_FLOAT_EQ(Rects[0].Y, W.Text->GetLayout().GetLines()[0][0].Y);
}

// Lines long enough for a caret's stop to lie anywhere among many, wrapped lines whose end
// stops have no source, and a pair whose second unit has no stop of its own: every source index
// finds the slot a stop-by-stop reading of the lines gives.
TEST(VessaTextVisual, EverySourceIndexFindsTheSlotTheLinesGiveIt)
{
	FTextWorld W;
	// Narrow enough to wrap the long sentences, and still wide enough for lines of more than 24
	// stops, which is asserted below.
	W.Child->SetWidth(260.f);
	W.Text->SetAutoWrapText(true);
	const FString Source = TEXT("draw a card then discard two of your choice\nat the end \U0001F600 of the turn draw again and again until none is left\r\n\nlast");
	W.Text->SetText(FText::FromString(Source));
	ASSERT_GT(W.Text->GetLastCharacterIndex(), 0);
	// A reference into the text's own layout, which the lambda below reads as well; the text must
	// not change until the loop has finished.
	const TArray<TArray<FVessaTextCaretStop>>& Lines = W.Text->GetLayout().GetLines();
	ASSERT_GT(Lines.Num(), 3);
	int32 Longest = 0;
	for (const TArray<FVessaTextCaretStop>& Line : Lines)
	{
		Longest = FMath::Max(Longest, Line.Num());
	}
	ASSERT_GT(Longest, 24) << "lines of several blocks of stops";
	// The plain reading used as a yardstick. It counts slots across all lines and returns the
	// first exact match; failing that, the slot with the smallest source above the index, and
	// failing that the last slot. With stops at sources 0, 1 and 3, index 2 gives slot 2, index -2
	// gives slot 0 and index 9 gives slot 2.
	auto Expected = [&Lines](int32 SourceIndex)
	{
		int32 Slot = 0;
		int32 Above = -1;
		int32 AboveSource = std::numeric_limits<int32>::max();
		for (const TArray<FVessaTextCaretStop>& Line : Lines)
		{
			for (const FVessaTextCaretStop& Stop : Line)
			{
				if (Stop.SourceIndex == SourceIndex)
				{
					return Slot;
				}
				// The strict comparison keeps the first slot when several share the same nearest
				// source.
				if (Stop.SourceIndex > SourceIndex && Stop.SourceIndex < AboveSource)
				{
					Above = Slot;
					AboveSource = Stop.SourceIndex;
				}
				++Slot;
			}
		}
		return Above >= 0 ? Above : Slot - 1;
	};
	// Goes two steps beyond the source on both sides, so indices before the start and after the
	// end are covered too.
	for (int32 Index = -2; Index <= Source.Len() + 2; ++Index)
	{
		EXPECT_EQ(W.Text->SourceIndexToCharacterIndex(Index), Expected(Index)) << "source index " << Index;
	}
}

TEST(VessaTextVisual, GeometryBuildsOnlyWhenSomethingIsDirty)
{
	FTextWorld W;
	W.Text->SetText(FText::FromString(TEXT("Build")));
	const int32 Before = W.Generation();
	// SetText has left the layout out of date, yet with all four flags false the call must return
	// before refreshing it.
	W.Text->OnUpdateGeometry(*W.Text->GetGeometry(), false, false, false, false);
	EXPECT_EQ(W.Generation(), Before) << "nothing dirty: not even the layout refreshes";
	W.Text->BuildNow();
	EXPECT_GT(W.Text->GetGeometry()->LocalVertices.Num(), 0);
	EXPECT_EQ(W.Text->GetCharPropertyArray().Num(), 5);
	EXPECT_EQ(W.Text->GetVisibleCharCount(), 5);

	// A culture change reaches the text as a change even with the same string.
	W.Clear();
	IVessaUICultureChangedInterface::Execute_OnCultureChanged(W.Text);
	// Masks the colour bit out, so the check neither asks for it nor forbids it.
	EXPECT_EQ(W.Marks() & (T | P | U), T | P | U);
	EXPECT_TRUE(W.Relaid());
	// The string and its parameters may compare equal after the notice, so the layout itself has
	// to be marked; a comparison alone would find nothing to do.
	EXPECT_TRUE(W.Text->GetLayout().IsDirty());
}

namespace
{
// Each drawn character's lower-left corner and size in root-canvas pixels.
struct FTextVisualTests_CharBox
{
	FVector2f Corner;
	FVector2f Size;
};
// Takes the vertices of each drawn character from the widget's space through the world into the
// root's, scales them to pixels and gathers their bounds. It reads the last built geometry, so
// BuildNow() has to come first.
TArray<FTextVisualTests_CharBox> TextVisualTests_CharBoxes(const FTextWorld& W)
{
	// The left transform applies first: from the child to the world, then by the inverse from the
	// world to the root.
	const FTransform ToRoot = W.Child->GetWorldTransform() * W.Root->GetWorldTransform().Inverse();
	const float S = W.Canvas->GetCanvasScale();
	// Subtracted before scaling because it decides where whole pixels fall: half of a width of 101
	// is 50.5, which shifts the grid by half a unit.
	const FVector2f Half(W.Root->GetWidth() * 0.5f, W.Root->GetHeight() * 0.5f);
	const TArray<FVessaUILocalVertex>& Vertices = W.Text->GetGeometry()->LocalVertices;
	TArray<FTextVisualTests_CharBox> Boxes;
	for (const FVessaUITextCharProperty& Char : W.Text->GetCharPropertyArray())
	{
		// A character such as a space has no vertices and would leave the inverted start bounds in
		// the list. That is why "Snap it", with seven characters, gives six boxes.
		if (Char.VertCount <= 0)
		{
			continue;
		}
		// Starts inside out, so that the first vertex sets both corners.
		FVector2f Min(1e30f, 1e30f), Max(-1e30f, -1e30f);
		for (int32 I = Char.StartVertIndex; I < Char.StartVertIndex + Char.VertCount; ++I)
		{
			const FVector3f& L = Vertices[I].Position;
			const FVector P = ToRoot.TransformPosition(FVector(L.X, L.Y, L.Z));
			const FVector2f Pixel((float(P.Y) - Half.X) * S, (float(P.Z) - Half.Y) * S);
			Min = FVector2f(FMath::Min(Min.X, Pixel.X), FMath::Min(Min.Y, Pixel.Y));
			Max = FVector2f(FMath::Max(Max.X, Pixel.X), FMath::Max(Max.Y, Pixel.Y));
		}
		Boxes.Add({Min, Max - Min});
	}
	return Boxes;
}
// Distance to the nearest whole pixel, at most 0.5: 10.33 and -4.67 both give about 0.33.
float TextVisualTests_OffGrid(float Pixel) { return FMath::Abs(Pixel - std::round(Pixel)); }
} // namespace

TEST(VessaTextVisual, SnappingMovesEachCharacterOntoThePixelGridWithItsSize)
{
	FTextWorld W;
	W.Text->SetText(FText::FromString(TEXT("Snap it")));
	// A third of a pixel off the grid across and down.
	W.Child->SetRelativeLocation(FVector(0, 10.33, -4.67));
	// Builds the unsnapped boxes first, as the baseline from which the snapped ones may move by
	// half a pixel at most.
	W.Child->SetPixelSnapping(EWidgetPixelSnapping::Disabled);
	W.Text->BuildNow();
	const TArray<FTextVisualTests_CharBox> Free = TextVisualTests_CharBoxes(W);
	ASSERT_EQ(Free.Num(), 6);
	float Worst = 0.f;
	for (const FTextVisualTests_CharBox& Box : Free)
	{
		Worst = FMath::Max(Worst, FMath::Max(TextVisualTests_OffGrid(Box.Corner.X), TextVisualTests_OffGrid(Box.Corner.Y)));
	}
	// Makes sure the starting place really is off the grid; otherwise the snapped result would
	// prove nothing.
	EXPECT_GT(Worst, 0.1f) << "without snapping the characters keep their place between pixels";

	W.Child->SetPixelSnapping(EWidgetPixelSnapping::SnapToPixel);
	W.Text->BuildNow();
	const TArray<FTextVisualTests_CharBox> Snapped = TextVisualTests_CharBoxes(W);
	ASSERT_EQ(Snapped.Num(), Free.Num());
	for (int32 I = 0; I < Snapped.Num(); ++I)
	{
		SCOPED_TRACE(I);
		EXPECT_LT(TextVisualTests_OffGrid(Snapped[I].Corner.X), 1e-3f);
		EXPECT_LT(TextVisualTests_OffGrid(Snapped[I].Corner.Y), 1e-3f);
		EXPECT_LE(FMath::Abs(Snapped[I].Corner.X - Free[I].Corner.X), 0.5f + 1e-3f);
		EXPECT_LE(FMath::Abs(Snapped[I].Corner.Y - Free[I].Corner.Y), 0.5f + 1e-3f);
		// The glyph moves whole: it keeps the size it was rasterised at.
		EXPECT_NEAR(Snapped[I].Size.X, Free[I].Size.X, 1e-3f);
		EXPECT_NEAR(Snapped[I].Size.Y, Free[I].Size.Y, 1e-3f);
	}

	// Snapping what is on the grid already moves nothing.
	const TArray<FVessaUILocalVertex> Before = W.Text->GetGeometry()->LocalVertices;
	// Works on the geometry in place, so the comparison uses the copy taken just before. A second
	// pass has to leave each vertex where it is.
	VessaUI::SnapTextGeometryToPixels(W.Canvas, *W.Text->GetGeometry(), W.Text->GetCharPropertyArray(), W.Text);
	for (int32 I = 0; I < Before.Num(); ++I)
	{
		EXPECT_NEAR(W.Text->GetGeometry()->LocalVertices[I].Position.Y, Before[I].Position.Y, 1e-3f);
		EXPECT_NEAR(W.Text->GetGeometry()->LocalVertices[I].Position.Z, Before[I].Position.Z, 1e-3f);
	}
}

// Expects pairs of fields as two half floats in one word and a colour as four bytes in another.
// Words 4 and 8 hold fields this test leaves untouched, so they check the defaults as well.
TEST(VessaTextVisual, StyleBlockPacksTheFirstFourteenFields)
{
	FVessaTextStyle Style;
	Style.FaceSoftness = 0.5f;
	Style.FaceDilate = 0.25f;
	Style.OutlineColor = FColor(1, 2, 3, 128);
	Style.GlowWidth = 2.f;
	Style.GlowPower = 3.f;
	uint32 Words[9];
	UVessaText::PackStyleBlock(Style, Words);
	EXPECT_EQ(Words[0], VessaPackHalfPair(0.5f, 0.25f));
	const uint8 OutlineBytes[4] = {Style.OutlineColor.B, Style.OutlineColor.G, Style.OutlineColor.R, 129};
	uint32 Expected = 0;
	// Copies the bytes into a word in the machine's own order, which matches how the packed colour
	// lies in memory.
	std::memcpy(&Expected, OutlineBytes, 4);
	EXPECT_EQ(Words[1], Expected) << "colour bytes in memory order, a fourth byte of 128 stored as 129";
	EXPECT_EQ(Words[4], VessaPackHalfPair(0.05f, 0.05f));
	EXPECT_EQ(Words[7], VessaPackHalfPair(2.f, 3.f));
	EXPECT_EQ(Words[8], VessaPackHalfPair(0.35f, 0.15f));
}

TEST(VessaTextVisual, PaintLibraryTweensThePhasesOfOneText)
{
	FTextWorld W;
	// A negative repeat count asks for an endless sweep and is stored as -1, whatever its size;
	// the 0 used further down plays once and is stored as 1.
	UVessaTweener* Endless = UVessaTextPaintLibrary::PlayShimmer(W.Text, 1.f, 0.f, -5);
	ASSERT_NE(Endless, nullptr);
	EXPECT_EQ(Endless->loopType, EVessaTweenLoop::Restart);
	EXPECT_EQ(Endless->loopCount, -1);
	EXPECT_FLOAT_EQ(W.Text->GetOverlayPaintPhase(), -1.f) << "the sweep starts from -1";
	UVessaTweener* Once = UVessaTextPaintLibrary::PlayShimmer(W.Text, 1.f, 0.f, 0);
	ASSERT_NE(Once, nullptr);
	EXPECT_EQ(Once->loopCount, 1);

	// Layer 7 is no layer: the face phase moves.
	UVessaTweener* Face = UVessaTextPaintLibrary::PaintPhaseTo(W.Text, static_cast<EVessaTextPaintLayer>(7), 2.f, 0.1f, 0.f, EVessaTweenEase::Linear);
	ASSERT_NE(Face, nullptr);
	// 20 frames of 0.016 make 0.32 seconds, well past the tween's 0.1, so the phase has arrived at
	// its end value.
	for (int32 Frame = 0; Frame < 20; ++Frame) W.Frame();
	EXPECT_FLOAT_EQ(W.Text->GetFacePaintPhase(), 2.f);
	EXPECT_FLOAT_EQ(W.Text->GetOutlinePaintPhase(), 0.f);
	// Without a text there is nothing to move, and the call returns null instead of a tweener.
	EXPECT_EQ(UVessaTextPaintLibrary::PaintAngleTo(nullptr, 1.f, 1.f, 0.f, EVessaTweenEase::Linear), nullptr);
}

// Parking releases the font's reference but remembers its generation, and the next geometry update
// decides whether to take it again. The counting font makes each of these steps visible.
TEST(VessaTextVisual, AParkedAtlasReferenceComesBackOnlyForTheSameGeneration)
{
	FTextWorld W;
	UCountingCoverageFont* Font = NewObject<UCountingCoverageFont>();
	Font->SetFontFilePath(DejaVuSansTextVisual, false);
	W.Text->SetFont(Font);
	W.Text->HoldAtlas(Font, 1);
	EXPECT_EQ(Font->References.FindRef(1), 1);

	W.Text->ParkFontAtlasReference();
	EXPECT_TRUE(Font->References.IsEmpty()) << "the canvas rebuilds without the reference";
	W.Clear();
	// The font is still at generation 1, so the reference returns and the existing quads remain
	// usable without any mark.
	W.Text->OnBeforeCreateOrUpdateGeometry();
	EXPECT_EQ(Font->References.FindRef(1), 1);
	EXPECT_EQ(W.Marks(), 0);

	W.Text->ParkFontAtlasReference();
	Font->Generation = 2;
	W.Text->OnBeforeCreateOrUpdateGeometry();
	// The remembered generation 1 no longer matches, so it is dropped and not taken again; the
	// rebuild marked below is what leads to a new one.
	EXPECT_TRUE(Font->References.IsEmpty());
	EXPECT_EQ(W.Marks(), T | P | U) << "the atlas moved on: the coverage quads are rebuilt";

	// Swapping within one font moves the reference; another font releases the first one's.
	W.Text->HoldAtlas(Font, 2);
	W.Text->HoldAtlas(Font, 3);
	EXPECT_FALSE(Font->References.Contains(2));
	EXPECT_EQ(Font->References.FindRef(3), 1);
	W.Text->SetFont(W.Font);
	EXPECT_TRUE(Font->References.IsEmpty());
}

TEST(VessaTextVisual, TheWorldsCultureChangeReachesItsTexts)
{
	const FString Saved = FInternationalization::Get().GetCurrentCulture()->GetName();
	{
		FTextWorld W;
		// A language of its own: only the notice, not the parameters, can bring a new layout.
		W.Text->SetLanguage(TEXT("en"));
		W.Text->UpdateLayoutIfDirty();
		const int32 Before = W.Generation();
		// Picks a culture that differs from the current one, since setting the same one again
		// would be no change to report.
		FInternationalization::Get().SetCurrentCulture(Saved == TEXT("fr") ? TEXT("de") : TEXT("fr"));
		// A frame runs between the change and the refresh, so the world has its turn to pass the
		// notice on to its texts.
		W.Frame();
		W.Text->UpdateLayoutIfDirty();
		EXPECT_GT(W.Generation(), Before);
	}
	// Restored after the inner scope has closed, so the test's world is already gone and does not
	// react to this second change.
	FInternationalization::Get().SetCurrentCulture(Saved);
}

namespace
{
// Builds an enabled paint with two stops at 0 and 1. Different colours give different gradients,
// and equal colours let two texts share one row.
FVessaTextPaint GradientPaint(FColor From, FColor To)
{
	FVessaTextPaint Paint;
	Paint.bEnabled = true;
	Paint.Gradient.Stops = {FVessaGradientStop(0.f, From), FVessaGradientStop(1.f, To)};
	return Paint;
}

// The row updates queued for one paint row since batching began.
struct FTextPaintRowUpdate
{
	int32 X = 0;
	int32 Count = 0;
	TArray<uint8> Data;
};

// Picks the updates of one row in the order they were queued and copies their bytes, so the result
// can still be read after the batch is flushed.
TArray<FTextPaintRowUpdate> UpdatesOfRow(UVessaUIDataAsTexture* Rows, int32 Row)
{
	TArray<FTextPaintRowUpdate> Out;
	const FVessaUIDataRowBatch& Pending = Rows->GetPendingBatch();
	for (const FVessaUIDataRowUpdate& Update : Pending.GetUpdates())
	{
		if (Update.Row == Row)
		{
			FTextPaintRowUpdate& Copy = Out.AddDefaulted_GetRef();
			Copy.X = Update.X;
			Copy.Count = Update.Count;
			Copy.Data = TArray<uint8>(Pending.GetData(Update), Update.DataSize);
		}
	}
	return Out;
}

// Reads the texel at position K within the update, not within the row; K has to be below Count
// because nothing checks it. The bytes are copied out, so their alignment does not matter.
FVector4f TexelOf(const FTextPaintRowUpdate& Update, int32 K)
{
	FVector4f Texel;
	std::memcpy(&Texel, Update.Data.GetData() + K * sizeof(FVector4f), sizeof(FVector4f));
	return Texel;
}
} // namespace

TEST(VessaTextVisual, AShaderPaintedTextAnimatesItsPhaseThroughOneTexel)
{
	FTextWorld W;
	UVessaUIManagerWorldSubsystem* Manager = UVessaUIManagerWorldSubsystem::Get(W.World);
	UVessaUIDataAsTexture* Rows = Manager->GetPaintRows();
	W.Text->SetText(FText::FromString(TEXT("Paint")));
	W.Text->SetFacePaint(GradientPaint(FColor::Red, FColor::Blue));
	// Opened before the build, so the row writes wait in the pending batch, where the test can
	// read them.
	Rows->BeginBatch();
	W.Text->BuildNow();
	const FVessaTextPaintState* State = W.Text->GetPaintState();
	ASSERT_NE(State, nullptr);
	ASSERT_GE(State->PaintRow, 0);
	EXPECT_FALSE(State->bBaked);
	// The reference is the row plus one, which leaves 0 free to mean that the text has no row.
	EXPECT_EQ(W.Text->GetPaintRowReference(), uint16(State->PaintRow + 1));
	const int32 FaceEntry = State->Slots[0].Entry;
	ASSERT_GE(FaceEntry, 0);
	// Bit 0 tells that the paint is baked, and bit 1 plus the slot tells that the slot is in use,
	// so slot 0 alone gives 2.
	EXPECT_EQ(State->GetPaintFlags(), 1u << 1) << "slot 0 in use, not baked";

	// The whole row went up once: one column in use, the face entry, no outline or overlay.
	TArray<FTextPaintRowUpdate> First = UpdatesOfRow(Rows, State->PaintRow);
	ASSERT_FALSE(First.IsEmpty());
	// The last update queued for the row, so any earlier write in the same batch does not hide its
	// final content.
	const FTextPaintRowUpdate& Whole = First.Last();
	ASSERT_EQ(Whole.X, 0);
	ASSERT_EQ(Whole.Count, 32);
	EXPECT_EQ(TexelOf(Whole, 0), FVector4f(1.f, 0.f, 0.f, 0.f));
	// Holds the entries for face, outline and overlay in that order, with -1 for a paint that is
	// absent.
	EXPECT_EQ(TexelOf(Whole, 1), FVector4f(float(FaceEntry), -1.f, -1.f, 0.f));
	EXPECT_EQ(TexelOf(Whole, 2), FVector4f(-1.f, -1.f, -1.f, -1.f)) << "a column not in use";
	EXPECT_EQ(TexelOf(Whole, 19), FVector4f(0.f, 0.f, 0.f, 1.f));
	EXPECT_EQ(TexelOf(Whole, 31), FVector4f(0.f, 0.f, 0.f, 0.f));
	Rows->FlushPendingRowUpdates();

	for (float Phase : {0.25f, 0.5f, 0.75f})
	{
		// A new batch for each phase, so that Step contains the update of this round alone; the
		// flush at the end of the round closes it.
		Rows->BeginBatch();
		W.Clear();
		W.Text->SetFacePaintPhase(Phase);
		const TArray<FTextPaintRowUpdate> Step = UpdatesOfRow(Rows, State->PaintRow);
		ASSERT_EQ(Step.Num(), 1);
		EXPECT_EQ(Step[0].X, 10);
		EXPECT_EQ(Step[0].Count, 1);
		EXPECT_FLOAT_EQ(TexelOf(Step[0], 0).X, Phase);
		EXPECT_EQ(W.Marks(), 0) << "the shader reads the phase: no vertex work";
		Rows->FlushPendingRowUpdates();
	}
}

TEST(VessaTextVisual, AnotherMaterialBakesThePaintsIntoColours)
{
	FTextWorld W;
	W.Text->SetText(FText::FromString(TEXT("Baked")));
	// A material of the text's own means that the paint rows are not used, so the gradient has to
	// be worked out per vertex while building.
	W.Text->SetOverrideMaterial(NewObject<UMaterial>(GetTransientPackage()));
	W.Text->SetFacePaint(GradientPaint(FColor::Red, FColor::Blue));
	W.Text->BuildNow();
	const FVessaTextPaintState* State = W.Text->GetPaintState();
	ASSERT_NE(State, nullptr);
	EXPECT_TRUE(State->bBaked);
	EXPECT_EQ(State->PaintRow, -1);
	EXPECT_EQ(W.Text->GetPaintRowReference(), 0);
	// Bit 0 for baked and bit 1 for slot 0 give 3, against 2 for the same paint drawn by the
	// shader.
	EXPECT_EQ(State->GetPaintFlags(), 1u | (1u << 1));
	// The first vertex is coloured by the gradient's start, not the text's white.
	ASSERT_GT(W.Text->GetGeometry()->VertexAttributes.Num(), 0);
	EXPECT_NE(W.Text->GetGeometry()->VertexAttributes[0].Color, FColor(255, 255, 255, 255));
	for (float Phase : {0.3f, 0.6f})
	{
		W.Clear();
		W.Text->SetFacePaintPhase(Phase);
		// The colours were computed from the phase, so each new phase has to mark them again,
		// while positions and UVs stay valid.
		EXPECT_EQ(W.Marks(), C);
	}
}

// Follows two kinds of rows: gradient rows, shared and counted by reference, and one exclusive row
// for each painted text. Both have to be released when a text goes away or loses its paint.
TEST(VessaTextVisual, TextsShareGradientRowsAndTheLastGradientOffDropsTheState)
{
	FTextWorld W;
	UVessaUIManagerWorldSubsystem* Manager = UVessaUIManagerWorldSubsystem::Get(W.World);
	const TSharedPtr<FVessaPaintRows>& Table = Manager->GetPaintRowTable();
	UVessaWidget* OtherWidget = MakeWidget(W.World, TEXT("Other"));
	W.Root->AddChild(OtherWidget);
	OtherWidget->SetWidth(200.f);
	OtherWidget->SetHeight(50.f);
	UTextProbe* Other = static_cast<UTextProbe*>(OtherWidget->CreateNewVisual(UTextProbe::StaticClass()));
	Other->SetFont(W.Font);
	W.Frame();
	for (UTextProbe* Each : {W.Text, Other})
	{
		Each->SetText(FText::FromString(TEXT("Shared")));
		Each->SetFacePaint(GradientPaint(FColor::Green, FColor::Yellow));
		Each->BuildNow();
	}
	ASSERT_NE(W.Text->GetPaintState(), nullptr);
	ASSERT_NE(Other->GetPaintState(), nullptr);
	const int32 Entry = W.Text->GetPaintState()->Slots[0].Entry;
	ASSERT_GE(Entry, 0);
	EXPECT_EQ(Other->GetPaintState()->Slots[0].Entry, Entry);
	// Equal gradients resolve to the same entry, and each text adds one reference to it.
	EXPECT_EQ(Table->GetRowRecords().FindChecked(Entry).RefCount, 2);
	EXPECT_NE(W.Text->GetPaintState()->PaintRow, Other->GetPaintState()->PaintRow) << "each text has a row of its own";
	EXPECT_EQ(Table->GetExclusiveRows().Num(), 2);

	// Removing the visual gives back its exclusive row and one of the two references, so the
	// shared gradient survives with a count of 1.
	OtherWidget->RemoveVisual();
	ASSERT_TRUE(Table->GetRowRecords().Contains(Entry)) << "the remaining text keeps the shared row";
	EXPECT_EQ(Table->GetRowRecords().FindChecked(Entry).RefCount, 1);
	EXPECT_EQ(Table->GetExclusiveRows().Num(), 1);

	// Changing the gradient of a shared row's last holder moves to a new row and frees the old.
	W.Text->SetFacePaint(GradientPaint(FColor::Green, FColor::Black));
	W.Text->BuildNow();
	EXPECT_FALSE(Table->GetRowRecords().Contains(Entry));

	FVessaTextPaint Off = W.Text->GetFacePaint();
	Off.bEnabled = false;
	W.Text->SetFacePaint(Off);
	// The paint state is dropped during the build, so turning the paint off has to be followed by
	// one before the tables are checked.
	W.Text->BuildNow();
	EXPECT_EQ(W.Text->GetPaintState(), nullptr);
	EXPECT_EQ(W.Text->GetPaintRowReference(), 0);
	EXPECT_TRUE(Table->GetExclusiveRows().IsEmpty());
	EXPECT_TRUE(Table->GetRowRecords().IsEmpty());
}

// Gives nine tags nine different gradients, which is one more than the slots hold, and checks that
// the surplus tag goes without one and takes no other tag's slot.
TEST(VessaTextVisual, OnlyEightGradientTagsTakeSlots)
{
	FTextWorld W;
	UVessaUIRichTextCustomStyleData* Styles = NewObject<UVessaUIRichTextCustomStyleData>();
	FString Markup;
	TMap<FName, FVessaUIRichTextCustomStyleItemData> Map;
	for (int32 K = 1; K <= 9; ++K)
	{
		FVessaUIRichTextCustomStyleItemData Item;
		Item.paintType = EVessaUIRichTextCustomStyleData_PaintType::Set;
		// The red value runs from 20 to 180, so no two gradients are equal and none can share an
		// entry.
		Item.paint = GradientPaint(FColor(uint8(K * 20), 0, 0, 255), FColor::White);
		Map.Add(FName(*FString::Printf(TEXT("g%d"), K)), Item);
		// Wraps one letter in each tag, a for g1 up to i for g9, so each gradient has a character
		// of its own.
		Markup += FString::Printf(TEXT("<gradient=g%d>%c</gradient>"), K, TCHAR('a' + K - 1));
	}
	Styles->SetDataMap(Map);
	W.Text->SetRichText(true);
	W.Text->SetRichTextCustomStyleData(Styles);
	W.Text->SetText(FText::FromString(Markup));
	W.Text->BuildNow();
	const FVessaTextPaintState* State = W.Text->GetPaintState();
	ASSERT_NE(State, nullptr);
	ASSERT_EQ(State->TagPaintIndices.Num(), 9);
	// The first eight tags get indices 2 to 9, which belong to slots 3 to 10, one above the index;
	// 0 is left to mean no gradient.
	for (int32 K = 0; K < 8; ++K) EXPECT_EQ(State->TagPaintIndices[K], uint8(2 + K)) << K;
	EXPECT_EQ(State->TagPaintIndices[8], 0) << "the ninth tag draws without a gradient";
	for (int32 K = 3; K < 11; ++K) EXPECT_GE(State->Slots[K].Entry, 0) << K;
	EXPECT_EQ(State->Slots[0].Entry, -1) << "no face paint of the style";
}

// The text builder writes every stream whatever asked for the rebuild; a change of colour alone,
// the text's own or a fading parent's, must still leave the vertices where the text stands on its
// canvas rather than at the canvas origin.
TEST(VessaTextVisual, AColourChangeAloneKeepsTheVerticesWhereTheTextStands)
{
	struct FCase
	{
		const TCHAR* Name;
		void (*Change)(FTextWorld&);
	};
	const FCase Cases[] = {
		{TEXT("the text's own colour"), [](FTextWorld& W) { W.Text->SetColor(FColor(10, 200, 30, 255)); }},
		{TEXT("its parent fading"), [](FTextWorld& W) { W.Root->SetRenderOpacity(0.5f); }},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(TCHAR_TO_UTF8(Case.Name));
		FTextWorld W;
		W.Text->SetText(FText::FromString(TEXT("Medium")));
		W.Child->SetAnchoredPosition(FVector2D(150.0, 80.0));
		// This frame builds the text at its new place, so the positions taken below are those of a
		// finished build.
		W.Frame();
		const FVessaUIGeometry& G = *W.Text->GetGeometry();
		ASSERT_GT(G.VertexAttributes.Num(), 0);
		// A copy, because G refers to the live geometry, which the next frame rewrites.
		const FVector3f Placed = G.VertexAttributes[0].Position;
		const FVector3f Local = G.LocalVertices[0].Position;
		// Without a clear distance between placed and local positions, a vertex that fell back to
		// the canvas origin could pass the last check.
		ASSERT_GT(FVector3f::Dist(Placed, Local), 50.f) << "the text stands away from the canvas origin";
		const FColor Before = G.VertexAttributes[0].Color;

		Case.Change(W);
		W.Frame();
		ASSERT_GT(G.VertexAttributes.Num(), 0);
		// Proves that the frame really rebuilt the colours. If nothing had been built, the
		// positions would match for the wrong reason.
		EXPECT_NE(G.VertexAttributes[0].Color, Before) << "the change was built";
		EXPECT_LT(FVector3f::Dist(G.VertexAttributes[0].Position, Placed), 0.01f);
	}
}
