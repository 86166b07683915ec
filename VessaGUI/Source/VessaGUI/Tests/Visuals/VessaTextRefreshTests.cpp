/*
 * Calls a text's notice handlers directly and reads back which dirty bits they leave. The helper
 * subclass sets up the waiting state and wipes the flags between steps, so no frame, canvas or
 * real font load is involved. Flags must be cleared before a notice for the bits seen afterwards
 * to belong to it.
 */
#include "Visuals/VessaText.h"
#include "VessaWidgetTestTypes.h"

#include <gtest/gtest.h>

// A text whose last layout used placeholder glyphs, as the layout step records it.
class UTextAwaitingGlyphs : public UVessaText
{
	UCLASS_BODY(UTextAwaitingGlyphs, UVessaText, VessaGUITests)

public:
	void AwaitGlyphs() { bLayoutUsedPendingGlyphs = true; }
	void LeaveFont() { UnregisterFromFont(); }
	void ClearDirt() { VertexDirtyFlags = 0; RenderDirtyFlags = 0; }
};

namespace
{
// Compared with equality after masking, so all three bits must be set while other vertex bits are
// ignored.
constexpr uint8 Shape = UVessaVisualBatchMesh::VertexDirtyTriangles | UVessaVisualBatchMesh::VertexDirtyPosition | UVessaVisualBatchMesh::VertexDirtyUV;
}

TEST(VessaTextRefresh, CustomStyleChangeInvalidatesWithoutMakingState)
{
	UVessaWidget* Widget = VessaWidgetTests::MakeWidget(nullptr, TEXT("Text"));
	UTextAwaitingGlyphs* Text = static_cast<UTextAwaitingGlyphs*>(Widget->CreateNewVisual(UTextAwaitingGlyphs::StaticClass()));
	Text->ClearDirt();
	Text->OnRichTextCustomStyleChanged();
	EXPECT_TRUE(Text->GetLayout().IsDirty());
	EXPECT_EQ(Text->GetVertexDirtyFlags() & Shape, Shape);
	EXPECT_EQ(Text->GetRenderDirtyFlags() & UVessaVisual::RenderDirtyColor, 0) << "the colour bit is left as it was";
	// Null here means neither the notice nor these getters may create the object on demand.
	EXPECT_EQ(Text->GetPaintState(), nullptr);
	EXPECT_EQ(Text->GetMeasureLayout(), nullptr);
}

TEST(VessaTextRefresh, GlyphsReadyOnlyForTextsThatWaited)
{
	UVessaWidget* Widget = VessaWidgetTests::MakeWidget(nullptr, TEXT("Text"));
	UTextAwaitingGlyphs* Text = static_cast<UTextAwaitingGlyphs*>(Widget->CreateNewVisual(UTextAwaitingGlyphs::StaticClass()));
	Text->ClearDirt();
	Text->OnFontGlyphsReady();
	EXPECT_EQ(Text->GetVertexDirtyFlags(), 0);
	EXPECT_EQ(Text->GetRenderDirtyFlags(), 0);

	// Same text, same notice: only the waiting flag differs from the call above, which left both
	// flag sets at 0.
	Text->AwaitGlyphs();
	Text->OnFontGlyphsReady();
	EXPECT_FALSE(Text->IsAwaitingFontGlyphs());
	EXPECT_EQ(Text->GetVertexDirtyFlags() & Shape, Shape);
	EXPECT_NE(Text->GetRenderDirtyFlags() & UVessaVisual::RenderDirtyColor, 0);

	// The wait is not set again, so 0 below shows that the first notice used it up.
	Text->ClearDirt();
	Text->OnFontGlyphsReady();
	EXPECT_EQ(Text->GetVertexDirtyFlags(), 0) << "the second notice finds nothing to do";
}

TEST(VessaTextRefresh, LeavingTheFontEndsTheWaitForItsGlyphs)
{
	UVessaWidget* Widget = VessaWidgetTests::MakeWidget(nullptr, TEXT("Text"));
	UTextAwaitingGlyphs* Text = static_cast<UTextAwaitingGlyphs*>(Widget->CreateNewVisual(UTextAwaitingGlyphs::StaticClass()));
	Text->AwaitGlyphs();
	Text->LeaveFont();
	EXPECT_FALSE(Text->IsAwaitingFontGlyphs());
}
