#pragma once
// Layout objects with known answers, so that container tests can give a child an exact desired
// size or watch the constraints a container measures it with.
#include "Layout/VessaLayoutContainerStackBox.h"
#include "Layout/VessaLayoutSelf.h"
#include "Misc/OutputDeviceRedirector.h"

// Controls width and height of its own widget and wants a fixed size; remembers what it was
// asked with.
class UFixedSizeRule : public UVessaLayoutSelf
{
	UCLASS_BODY(UFixedSizeRule, UVessaLayoutSelf, VessaGUITests)

public:
	FVessaLayoutControlAnchor GetLayoutControlAnchor(UVessaWidget* Widget) const override
	{
		return Widget == GetWidget() ? FVessaLayoutControlAnchor::Make(false, false, Wanted.X >= 0, Wanted.Y >= 0 || bHeightFollowsWidth) : FVessaLayoutControlAnchor();
	}
	FVector2D GetDesiredSize(const FVessaLayoutConstraint& W, const FVessaLayoutConstraint& H) override
	{
		Asked.Add(TPair<FVessaLayoutConstraint, FVessaLayoutConstraint>(W, H));
		if (bAskOwnNaturalSize)
		{
			InnerAnswer = UVessaPanelLayoutBase::ComputeNaturalSize(GetWidget(), W, H);
			return InnerAnswer;
		}
		if (bHeightFollowsWidth)
		{
			// Like wrapped text: the height follows whatever width the widget has now.
			if (UVessaWidget* Own = GetWidget())
			{
				Own->GetLayoutQueue().RecordSizeDependency();
				return FVector2D(Wanted.X, Own->GetWidth() * 0.5);
			}
		}
		return Wanted;
	}
	FVector2D GetDesiredSize() override { return Wanted; }

	FVector2D Wanted = FVector2D(40, 40);
	bool bHeightFollowsWidth = false;
	// Asks for its own widget's natural size: a cycle.
	bool bAskOwnNaturalSize = false;
	FVector2D InnerAnswer = FVector2D(0, 0);
	TArray<TPair<FVessaLayoutConstraint, FVessaLayoutConstraint>> Asked;
};

// A stack box that counts its arranges.
class UCountingStackBox : public UVessaLayoutContainerStackBox
{
	UCLASS_BODY(UCountingStackBox, UVessaLayoutContainerStackBox, VessaGUITests)

public:
	void ArrangeChildren() override
	{
		++Arranges;
		Super::ArrangeChildren();
	}
	int32 Arranges = 0;
};

namespace VessaLayoutTests
{
struct FLogCapture : public FOutputDevice
{
	TArray<FString> Lines;
	FLogCapture() { FOutputDeviceRedirector::Get()->AddOutputDevice(this); }
	~FLogCapture() override { FOutputDeviceRedirector::Get()->RemoveOutputDevice(this); }
	void Serialize(const TCHAR* Message, ELogVerbosity::Type, const FName&) override { Lines.Add(Message); }
	int32 Count(const TCHAR* Needle) const
	{
		int32 N = 0;
		for (const FString& Line : Lines)
		{
			N += Line.Contains(Needle) ? 1 : 0;
		}
		return N;
	}
};
}
