// Reference answers from Go's encoding/json for the differential test of the
// JSON codec. Reads one request per line from standard input and writes one
// answer per line:
//
//	read <Type> <hex document>  ->  ok <hex of the re-encoded record> | err <hex of the failure text>
//	text <hex bytes>            ->  ok <hex of the encoded text>
//
// With the arguments "bench DIR" it times the benchmark documents instead
// (bench.go).
package main

import (
	"bufio"
	"encoding/hex"
	"encoding/json"
	"fmt"
	"os"
	"strings"
)

type Packing struct {
	Sno   string `json:"chipSno"`
	Info  string `json:"packInfo"`
	Count uint64 `json:"packCount"`
}

type Sample struct {
	Id     uint64    `json:"id"`
	Status int64     `json:"status"`
	Amount float64   `json:"amount"`
	Name   string    `json:"name"`
	Keys   []string  `json:"Keys"`
	Chips  []Packing `json:"chips"`
}

type Holder struct {
	Inner Sample             `json:"inner"`
	Maybe *Packing           `json:"maybe"`
	Uses  map[string]Packing `json:"uses"`
	Task  string             `json:"task"`
	Desk  string             `json:"desk"`
}

type Twin struct {
	Upper string `json:"KEY"`
	Lower string `json:"key"`
}

// A map the codec holds is never absent: it is written {} where Go has nil.
func fresh(name string) (interface{}, func()) {
	switch name {
	case "Sample":
		v := &Sample{}
		return v, func() {}
	case "Holder":
		v := &Holder{}
		return v, func() {
			if v.Uses == nil {
				v.Uses = map[string]Packing{}
			}
		}
	case "Twin":
		v := &Twin{}
		return v, func() {}
	case "CompanyInfo":
		v := &CompanyInfo{}
		return v, func() {}
	case "InvoiceInfoDto":
		v := &InvoiceInfoDto{}
		return v, func() {}
	case "BizInfoDto":
		v := &BizInfoDto{}
		return v, func() {}
	case "ChipUsedDto":
		v := &ChipUsedDto{}
		return v, func() {}
	case "TransferList":
		v := &TransferList{}
		return v, func() {
			if v.ChipUsedDtoS == nil {
				v.ChipUsedDtoS = map[string]ChipUsedDto{}
			}
		}
	}
	return nil, nil
}

func answer(w *bufio.Writer, ok bool, payload []byte) {
	if ok {
		fmt.Fprintf(w, "ok %s\n", hex.EncodeToString(payload))
	} else {
		fmt.Fprintf(w, "err %s\n", hex.EncodeToString(payload))
	}
}

func main() {
	if len(os.Args) == 3 && os.Args[1] == "bench" {
		runBench(os.Args[2])
		return
	}
	in := bufio.NewScanner(os.Stdin)
	in.Buffer(make([]byte, 1<<20), 1<<30)
	out := bufio.NewWriter(os.Stdout)
	defer out.Flush()
	for in.Scan() {
		parts := strings.Split(in.Text(), " ")
		switch parts[0] {
		case "read":
			data, _ := hex.DecodeString(parts[2])
			v, normalise := fresh(parts[1])
			if v == nil {
				answer(out, false, []byte("unknown type "+parts[1]))
				continue
			}
			if err := json.Unmarshal(data, v); err != nil {
				text := err.Error()
				if se, ok := err.(*json.SyntaxError); ok {
					text = fmt.Sprintf("%s@%d", text, se.Offset)
				}
				answer(out, false, []byte(text))
				continue
			}
			normalise()
			b, err := json.Marshal(v)
			if err != nil {
				answer(out, false, []byte(err.Error()))
				continue
			}
			answer(out, true, b)
		case "text":
			data, _ := hex.DecodeString(parts[1])
			b, _ := json.Marshal(string(data))
			answer(out, true, b)
		default:
			answer(out, false, []byte("bad request"))
		}
	}
}
