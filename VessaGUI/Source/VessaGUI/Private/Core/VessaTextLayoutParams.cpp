#include "Core/VessaTextLayoutParams.h"

#include "Core/VessaUIRichTextCustomStyleData.h"
#include "Core/VessaUIRichTextImageData_BaseObject.h"
#include "Fonts/VessaUIFontData_BaseObject.h"

bool FVessaTextLayoutParams::operator==(const FVessaTextLayoutParams& O) const
{
	return Text.Equals(O.Text, ESearchCase::CaseSensitive) && ContentWidth == O.ContentWidth && ContentHeight == O.ContentHeight
		&& PivotOffset == O.PivotOffset && FontSpace == O.FontSpace && FontSize == O.FontSize && HAlign == O.HAlign
		&& VAlign == O.VAlign && OverflowType == O.OverflowType && WrappingPolicy == O.WrappingPolicy
		&& PhraseWrap == O.PhraseWrap && bUseKerning == O.bUseKerning && FontStyle == O.FontStyle
		&& bUnderline == O.bUnderline && bStrikethrough == O.bStrikethrough && TextTransform == O.TextTransform
		&& FlowDirection == O.FlowDirection && Language.Equals(O.Language, ESearchCase::CaseSensitive) && TabSize == O.TabSize
		&& TextJustify == O.TextJustify && LastLineAlign == O.LastLineAlign && bAutoWrapText == O.bAutoWrapText
		&& bRichText == O.bRichText && RichTextTagFilterFlags == O.RichTextTagFilterFlags
		&& LineHeightPercentage == O.LineHeightPercentage && WrapTextAt == O.WrapTextAt
		&& ExpandMeshSize == O.ExpandMeshSize && DynamicPixelsPerUnit == O.DynamicPixelsPerUnit
		&& CanvasScale == O.CanvasScale && bWorldSpace == O.bWorldSpace && bPixelSnap == O.bPixelSnap
		&& bAllowLigatures == O.bAllowLigatures && bColorFaces == O.bColorFaces && Font == O.Font
		&& RichTextImageData == O.RichTextImageData && RichTextCustomStyleData == O.RichTextCustomStyleData;
}
