// Read apart from the UI's geometry headers: the renderer's section record brings the
// renderer's own blend-mode type with it.
#include "VessaUISectionData.h"

bool VessaSectionDataHasCustomContent(const FVessaUISectionData& Data)
{
	return Data.bCustomContent != 0;
}
