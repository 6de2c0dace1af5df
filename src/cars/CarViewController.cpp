#include "src/cars/CarViewController.h"

namespace client {

void CarViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle("选车");
    back_Btn->hidden = true;
}

}  // namespace client
