#include "makepath/make_path.h"

int main(int argc, char** argv) {
  return MakePathMain(argc, argv);
}
