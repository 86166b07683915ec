/*
 * Decides whether two sets of text parameters count as the same, which lets a layout be skipped.
 * Colour is left out on purpose of layout reuse, so callers handle it separately. A new parameter
 * that affects layout must join the comparison, or changing it alone will leave the old layout in
 * place.
 */
#include "Core/VessaTextLayoutParams.h"

#include "Core/VessaUIRichTextCustomStyleData.h"
#include "Core/VessaUIRichTextImageData_BaseObject.h"
#include "Fonts/VessaUIFontData_BaseObject.h"

#include <cstring>

namespace
{
// Every refresh of an unchanged text compares its whole text: a block compare, not a loop over
// code units.
bool VessaTextParamsSameUnits(const FString& A, const FString& B)
{
	// This is case-sensitive, whereas FString's own == takes "Abc" and "abc" as equal.
	return A.Len() == B.Len() && (A.Len() == 0 || std::memcmp(*A, *B, size_t(A.Len()) * sizeof(TCHAR)) == 0);
}
} // namespace

bool FVessaTextLayoutParams::operator==(const FVessaTextLayoutParams& O) const
{
	// Numbers are compared without a tolerance, so a tiny difference means a new layout. Assets
	// are compared by reference, so an edit inside the same font does not show here.
	return VessaTextParamsSameUnits(Text, O.Text) && ContentWidth == O.ContentWidth && ContentHeight == O.ContentHeight
		&& PivotOffset == O.PivotOffset && FontSpace == O.FontSpace && FontSize == O.FontSize && HAlign == O.HAlign
		&& VAlign == O.VAlign && OverflowType == O.OverflowType && WrappingPolicy == O.WrappingPolicy
		&& PhraseWrap == O.PhraseWrap && bUseKerning == O.bUseKerning && FontStyle == O.FontStyle
		&& bUnderline == O.bUnderline && bStrikethrough == O.bStrikethrough && TextTransform == O.TextTransform
		&& FlowDirection == O.FlowDirection && VessaTextParamsSameUnits(Language, O.Language) && TabSize == O.TabSize
		&& TextJustify == O.TextJustify && LastLineAlign == O.LastLineAlign && bAutoWrapText == O.bAutoWrapText
		&& bRichText == O.bRichText && RichTextTagFilterFlags == O.RichTextTagFilterFlags
		&& LineHeightPercentage == O.LineHeightPercentage && WrapTextAt == O.WrapTextAt
		&& ExpandMeshSize == O.ExpandMeshSize && DynamicPixelsPerUnit == O.DynamicPixelsPerUnit
		&& CanvasScale == O.CanvasScale && bWorldSpace == O.bWorldSpace && bPixelSnap == O.bPixelSnap
		&& bAllowLigatures == O.bAllowLigatures && bColorFaces == O.bColorFaces && Font == O.Font
		&& RichTextImageData == O.RichTextImageData && RichTextCustomStyleData == O.RichTextCustomStyleData;
}
