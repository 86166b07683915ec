#include "Text/VessaTextLayoutContext.h"

#include "Core/VessaGUIConsoleVariables.h"
#include "Fonts/VessaUIFontData_BaseObject.h"

std::atomic<uint64> GTextLayoutSerial{0};

void FVessaTextLayoutResult::Reset()
{
	for (TArray<FVessaTextCaretStop>& Line : Lines)
	{
		Line.Reset();
	}
	Lines.Reset();
	CustomTags.Reset();
	ImageTags.Reset();
	Emojis.Reset();
	TextSize = FVector2f(0.f, 0.f);
	bTruncated = false;
	bGlyphsPending = false;
	VisibleCharCount = 0;
	ElementCount = 0;
}

namespace VessaUI
{
bool IsIncrementalLayoutEnabled()
{
	return GVessaGUITextIncrementalLayout.Get() != 0;
}

void CreateIncrementalLayoutState(TUniquePtr<FVessaTextIncrementalLayoutState>& Box)
{
	Box = MakeUnique<FVessaTextIncrementalLayoutState>();
}

void DestroyIncrementalLayoutState(TUniquePtr<FVessaTextIncrementalLayoutState>& Box)
{
	Box.reset();
}

void ResetIncrementalLayoutState(FVessaTextIncrementalLayoutState& State)
{
	State = FVessaTextIncrementalLayoutState();
}

void DiscardIncrementalLayoutState(TUniquePtr<FVessaTextIncrementalLayoutState>& Box)
{
	if (Box)
	{
		ResetIncrementalLayoutState(*Box);
	}
}

void LayoutText(const FVessaTextLayoutParams& Params, FVessaTextLayoutResult& Result, TUniquePtr<FVessaTextIncrementalLayoutState>* StateSlot)
{
	if (!Params.Font.IsValid())
	{
		Result.Reset();
		Result.Serial = ++GTextLayoutSerial;
		return;
	}
	FVessaTextIncrementalLayoutState* State = StateSlot ? StateSlot->get() : nullptr;
	if (State && !IsIncrementalLayoutEnabled())
	{
		ResetIncrementalLayoutState(*State);
		State = nullptr;
	}
	// The phases that fill lines, tags, images and emoji are not built yet: the text's elements
	// are its code points, a surrogate pair counting once.
	Result.Reset();
	const FString& Text = Params.Text;
	int32 Elements = 0;
	for (int32 I = 0; I < Text.Len(); ++I)
	{
		const bool bPair = Text[I] >= 0xD800 && Text[I] <= 0xDBFF && I + 1 < Text.Len() && Text[I + 1] >= 0xDC00 && Text[I + 1] <= 0xDFFF;
		I += bPair ? 1 : 0;
		++Elements;
	}
	Result.ElementCount = Elements;
	Result.Serial = ++GTextLayoutSerial;
	if (State)
	{
		State->TextLength = Text.Len();
		State->ResultSerial = Result.Serial;
	}
}
} // namespace VessaUI
