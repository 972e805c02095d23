/*
 * Derives a sheet's default title-block parameters from its views.
 */
#include "hostapi/docs/StampAdditionalParam.h"

StampAdditionalParam::StampAdditionalParam(const MdViewsContainer& views)
    : flags(Synchronise | Automatic | Mass | Kilograms), unitTexts{"кг", "г", "т"}, decimals(3) {
    // The first match wins; with none, the model name stays empty.
    for (const MdView& view : views.views)
        if (view.IsAssociative() && view.GetAssociation3D()) {
            model.SetFileName(view.GetAssociation3D()->Get3DComplexFileName());
            break;
        }
}
