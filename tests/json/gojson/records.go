// The contract's record types as Go declares them, shared by the
// differential test's reference answers and the benchmark comparison.
package main

type CompanyInfo struct {
	Id              uint64 `json:"id"`
	BusinessLicense string `json:"businessLicense"`
	Cname           string `json:"cname"`
	CmpanyAddress   string `json:"cmpanyAddress"`
	CompanyDesc     string `json:"companyDesc"`
	CompanyType     string `json:"companyType"`
	ContactPhone    string `json:"contactPhone"`
	Contacts        string `json:"contacts"`
	LegalPerson     string `json:"legalPerson"`
	Status          int64  `json:"status"`
}

type InvoiceInfoDto struct {
	Id           uint64   `json:"id"`
	Cid          uint64   `json:"cid"`
	Cname        string   `json:"cname"`
	Uid          uint64   `json:"uid"`
	UserName     string   `json:"userName"`
	IdNo         string   `json:"idNo"`
	Mobile       string   `json:"mobile"`
	InvoiceNo    string   `json:"invoiceNo"`
	Lno          string   `json:"lno"`
	BillingUnit  string   `json:"billingUnit"`
	BillingType  int64    `json:"billingType"`
	ReceiveUnit  string   `json:"receiveUnit"`
	Amount       float64  `json:"amount"`
	Remark       string   `json:"remark"`
	InvoiceType  int64    `json:"invoiceType"`
	ProductCodes []string `json:"ProductCodes"`
	LnoKeys      []string `json:"lnoKeys"`
	ImageKeys    []string `json:"imageKeys"`
	FileKeys     []string `json:"fileKeys"`
}

type ChipPacking struct {
	ChipSno   string `json:"chipSno"`
	PackInfo  string `json:"packInfo"`
	PackCount uint64 `json:"packCount"`
}

type BizInfoDto struct {
	Id           uint64        `json:"id"`
	Cid          uint64        `json:"cid"`
	Cname        string        `json:"cname"`
	UserId       uint64        `json:"userId"`
	UserName     string        `json:"userName"`
	IdNo         string        `json:"idNo"`
	Mobile       string        `json:"mobile"`
	Lno          string        `json:"lno"`
	TradeDate    string        `json:"tradeDate"`
	TradeAddress string        `json:"tradeAddress"`
	Hospital     string        `json:"hospital"`
	Amount       string        `json:"amount"`
	Remark       string        `json:"remark"`
	CreateTime   string        `json:"createTime"`
	UpdateTime   string        `json:"updateTime"`
	ImageKeys    []string      `json:"imageKeys"`
	FileKeys     []string      `json:"fileKeys"`
	Chips        []ChipPacking `json:"chips"`
}

type ChipUsedDto struct {
	Lno       string   `json:"lno"`
	ChipSno   string   `json:"chipSno"`
	ProductNo string   `json:"productNo"`
	UserId    uint64   `json:"userId"`
	UsedTime  string   `json:"usedTime"`
	ImageKeys []string `json:"imageKeys"`
	FileKeys  []string `json:"fileKeys"`
	VideoKeys []string `json:"videoKeys"`
}

type TransferList struct {
	InvoiceInfo   InvoiceInfoDto         `json:"invoice_info"`
	BussinessInfo BizInfoDto             `json:"bussiness_info"`
	ChipUsedDtoS  map[string]ChipUsedDto `json:"chip_used_dto_s"`
}
