#include "TarnTestProject.h"

#include <gtest/gtest.h>

namespace
{
// Before any test runs, the process points at its temporary project: a test that logs
// without asking for the project must still not write into the checkout.
struct FTarnTestProjectEnvironment : ::testing::Environment
{
	void SetUp() override { TarnSharedTestProject(); }
};

::testing::Environment* const ProjectEnvironment = ::testing::AddGlobalTestEnvironment(new FTarnTestProjectEnvironment);
}
