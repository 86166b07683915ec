#pragma once
// UVessaWidgetNavigation: the per-widget navigation rules component. Widgets find it and add
// it through GetNavigation and GetOrCreateNavigation; its rules belong to the navigation search.
#include "CoreMinimal.h"
#include "Core/VessaUIBehaviour.h"
#include "Event/VessaNavigationInterface.h"

class UVessaWidgetNavigation : public UVessaUIBehaviour, public IVessaNavigationInterface
{
	UCLASS_BODY(UVessaWidgetNavigation, UVessaUIBehaviour, VessaGUI)
	IMPLEMENTS_INTERFACE(IVessaNavigationInterface)

public:
	UVessaWidgetNavigation()
	{
		SkipNativeTick(StaticClass());
		SkipNativeTransformNotify(StaticClass());
	}
};
