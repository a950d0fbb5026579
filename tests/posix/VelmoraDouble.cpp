// A stand-in for the hook library on Linux: its two exports count their calls.
extern "C" {

int velmoraAdds = 0;
int velmoraDels = 0;

void VELMORA_ADD() {
  ++velmoraAdds;
}

void VELMORA_DEL() {
  ++velmoraDels;
}

}  // extern "C"
