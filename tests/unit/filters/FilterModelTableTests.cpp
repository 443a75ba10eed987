/*
 * Cross-checks the filter model descriptor table against hand-written lists: each model's family,
 * response, kernel, order and flag, the Lite codes that resolve to full models, and the none
 * entry. The rows are read only through filterModelInfo, filterKernelOf and resolveFilterModel, so
 * a row with a wrong column shows up as a model landing in the wrong list.
 */
#include "dsp/filters/FilterModels.h"

#include <gtest/gtest.h>

#include <vector>

namespace rsq::dsp
{
namespace
{
// One group value, such as a family, response or kernel code, and the model codes that must carry
// it.
struct GroupCase
{
    int32_t value;
    std::vector<int> models;
};

// Cross-checks the descriptor rows against the model lists of each family, response and multi-output
// kernel: a row with a wrong column lands in the wrong list.
TEST (FilterModelTable, FamiliesMatchTheirModelLists)
{
    const std::vector<GroupCase> families {
        { FilterFamily::smoothNotch, { 16, 17 } },
        { FilterFamily::proTpt, { 38, 39, 40, 41, 42 } },
        { FilterFamily::warm, { 4, 8, 43, 44, 45, 46, 47 } },
        { FilterFamily::mgLadder, { 0, 1, 2, 3 } },
        { FilterFamily::ota, { 6, 9 } },
        { FilterFamily::diode, { 7, 10, 11 } },
        { FilterFamily::sallenKey, { 5 } },
        { FilterFamily::ms20, { 18, 19, 20, 21 } },
        { FilterFamily::bandPeak, { 12, 13, 14, 15 } },
        { FilterFamily::multiOutput, { 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37 } },
    };
    // The lists must name 48 models in all, so a model left out of every list lowers the count and
    // fails.
    int counted = 0;
    for (const auto& group : families)
        for (int model : group.models)
        {
            EXPECT_EQ (filterModelInfo (model).family, group.value) << "model " << model;
            ++counted;
        }
    EXPECT_EQ (counted, 48);
}

TEST (FilterModelTable, ResponsesMatchTheirModelLists)
{
    const std::vector<GroupCase> responses {
        { FilterResponse::lowpass, { 0, 1, 2, 3, 4, 5, 6, 7, 18, 38, 43 } },
        { FilterResponse::highpass, { 8, 9, 10, 11, 19, 39, 44 } },
        { FilterResponse::bandpass, { 12, 13, 20, 40, 45 } },
        { FilterResponse::notch, { 16, 17, 41, 46 } },
        { FilterResponse::peak, { 14, 15, 21, 42, 47 } },
    };
    for (const auto& group : responses)
        for (int model : group.models)
            EXPECT_EQ (filterModelInfo (model).response, group.value) << "model " << model;
    // Codes 22 to 37 are the multi-output models, whose response column holds the multiOutput
    // marker instead of one of the five responses above.
    for (int model = 22; model <= 37; ++model)
        EXPECT_EQ (filterModelInfo (model).response, FilterResponse::multiOutput) << "model " << model;
}

TEST (FilterModelTable, KernelsAndOrders)
{
    // The multi-output models share three kernels, 14, 15 and 16, and every one of them has order
    // 2.
    const std::vector<GroupCase> multiOutputKernels {
        { 14, { 23, 26, 29, 34, 37 } },
        { 15, { 24, 27, 31, 32, 35 } },
        { 16, { 22, 25, 28, 30, 33, 36 } },
    };
    for (const auto& group : multiOutputKernels)
        for (int model : group.models)
        {
            EXPECT_EQ (filterKernelOf (model), group.value) << "model " << model;
            EXPECT_EQ (filterModelInfo (model).order, 2) << "model " << model;
        }

    // model, kernel, order
    const int rows[][3] {
        { 0, 22, 1 },  { 1, 22, 2 },  { 2, 22, 3 },  { 3, 22, 4 },  { 4, 1, 1 },   { 5, 4, 2 },
        { 6, 6, 3 },   { 7, 5, 4 },   { 8, 7, 1 },   { 9, 8, 2 },   { 10, 9, 3 },  { 11, 9, 4 },
        { 12, 10, 2 }, { 13, 11, 4 }, { 14, 17, 2 }, { 15, 18, 4 }, { 16, 12, 2 }, { 17, 13, 4 },
        { 18, 28, 2 }, { 19, 29, 2 }, { 20, 30, 2 }, { 21, 31, 2 }, { 38, 32, 2 }, { 39, 33, 2 },
        { 40, 34, 2 }, { 41, 35, 2 }, { 42, 36, 2 }, { 43, 37, 2 }, { 44, 38, 2 }, { 45, 39, 2 },
        { 46, 40, 2 }, { 47, 41, 2 },
    };
    for (const auto& row : rows)
    {
        EXPECT_EQ (filterKernelOf (row[0]), row[1]) << "model " << row[0];
        EXPECT_EQ (filterModelInfo (row[0]).order, row[2]) << "model " << row[0];
    }

    // The flag is expected to be set for models 0 to 37 and clear for 38 to 47.
    for (int model = 0; model < 48; ++model)
        EXPECT_EQ (filterModelInfo (model).flag, model < 38 || model > 47) << "model " << model;
}

TEST (FilterModelTable, LiteCodesResolveToTheirFullModel)
{
    // Each Lite code from 48 to 54 names one full model, and every descriptor column must match
    // that model's row, so in the table a Lite code behaves as its full model.
    const int lite[][2] { { 48, 7 }, { 49, 3 }, { 50, 18 }, { 51, 19 }, { 52, 5 }, { 53, 38 }, { 54, 43 } };
    for (const auto& [code, full] : lite)
    {
        EXPECT_EQ (resolveFilterModel (code), full);
        const auto a = filterModelInfo (code);
        const auto b = filterModelInfo (full);
        EXPECT_EQ (a.kernel, b.kernel);
        EXPECT_EQ (a.family, b.family);
        EXPECT_EQ (a.response, b.response);
        EXPECT_EQ (a.order, b.order);
        EXPECT_EQ (a.flag, b.flag);
    }
    // Codes outside the Lite range resolve to themselves, including 55, one past the last Lite
    // code.
    for (int code : { 0, 7, 47, 55 })
        EXPECT_EQ (resolveFilterModel (code), code);

    // The MG Ladder 24 Lite row (49) is also pinned to literal values, so the same error in both
    // it and its full model's row still fails.
    const auto mg24Lite = filterModelInfo (49);
    EXPECT_EQ (mg24Lite.kernel, 22);
    EXPECT_EQ (mg24Lite.family, 3);
    EXPECT_EQ (mg24Lite.order, 4);
}

TEST (FilterModelTable, NoneIsAllZero)
{
    // The none entry has zero kernel, family, response and order, yet its flag is set.
    const auto none = filterModelInfo (FilterModelCode::none);
    EXPECT_EQ (none.kernel, 0);
    EXPECT_EQ (none.family, 0);
    EXPECT_EQ (none.response, 0);
    EXPECT_EQ (none.order, 0);
    EXPECT_TRUE (none.flag);
}
} // namespace
} // namespace rsq::dsp
